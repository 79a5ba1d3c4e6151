#pragma once

#include <cstdint>

#include "moxui/ui/OS_Window.h"

namespace moxui::ui {

// A window that runs as a modal dialog and closes with a response.
class OS_Dialog : public OS_Window {
public:
    static constexpr std::int32_t kResponseNone = 0;
    static constexpr std::int32_t kResponseOk = 1;
    static constexpr std::int32_t kResponseCancel = 2;

    OS_Dialog() = default;

    // True from the start of a modal run until Close.
    bool IsOpen() const { return open; }
    // The response of the last close; kResponseNone before any.
    std::int32_t GetResponse() const { return response; }
    // Ends the modal run with `value`. Closing a dialog that is not open only records the value.
    void Close(std::int32_t value);

protected:
    // Marks the dialog open with no response; the modal loop calls it at its start.
    void BeginModal();

    std::string DefaultAdapterName() const override;

private:
    bool open = false;
    std::int32_t response = kResponseNone;
};

}  // namespace moxui::ui
