/*
 * Keeps a dialog's open flag and response: opening clears the last response, closing stores the
 * given one.
 */
#include "moxui/ui/OS_Dialog.h"

namespace moxui::ui {

void OS_Dialog::BeginModal() {
    open = true;
    response = kResponseNone;
}

void OS_Dialog::Close(std::int32_t value) {
    response = value;
    open = false;
}

std::string OS_Dialog::DefaultAdapterName() const {
    return "moxui::ui::OS_Dialog";
}

}  // namespace moxui::ui
