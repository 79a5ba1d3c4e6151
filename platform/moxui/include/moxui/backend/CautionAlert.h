#pragma once

#include <boost/intrusive_ptr.hpp>
#include <string>

#include "moxui/ui/UI_Dialog.h"

namespace moxui::backend {

// The caution alert as a window backend shows it: a dialog with the caution sign, the title
// as a heading, the message wrapped below it and one OK button, which Return, Space and
// Escape press too. The dialog sizes itself to the message: a fixed width, as tall as the wrapped
// text needs, up to kMaxMessageHeight (a longer message ends with "…"). Non-empty details (a
// file's path) take one dimmed line below the message, shortened in the middle when too long,
// so both ends of a path stay readable.
//
// Node ids: "CautionIcon", "AlertTitle", "AlertMessage", "AlertDetails" (only with details),
// "OkButton".
class CautionAlert : public ui::UI_Dialog {
public:
    static constexpr float kWidth = 420.0f;
    static constexpr float kMaxMessageHeight = 400.0f;

    static boost::intrusive_ptr<CautionAlert> Make(const std::u16string& title,
                                                   const std::u16string& message,
                                                   const std::u16string& details = {});

    bool UI_KeyDown(const ui::KeyEvent& event) override;

protected:
    std::string DefaultAdapterName() const override;

private:
    CautionAlert() = default;
    void Build(const std::u16string& title, const std::u16string& message,
               const std::u16string& details);
};

}  // namespace moxui::backend
