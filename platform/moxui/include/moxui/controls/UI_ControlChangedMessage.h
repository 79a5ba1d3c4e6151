#pragma once

#include <cstdint>

#include "moxui/ui/MessageT.h"
#include "moxui/ui/UI_Node.h"

namespace moxui::controls {

// Sent by a control whose value the user changed; the sender is the control, `value` its new
// value (a popup's selected index).
class UI_ControlChangedMessage : public ui::MessageT<ui::UI_Node> {
public:
    UI_ControlChangedMessage(ui::UI_Node* control, std::int32_t newValue)
        : MessageT(control), value(newValue) {}

    std::int32_t GetValue() const { return value; }

private:
    std::int32_t value;
};

}  // namespace moxui::controls
