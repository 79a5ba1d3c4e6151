/*
 * Stands in the node tree for a window the host owns, named by an X11 id or an exported Wayland
 * handle. Code below it can look up the tree for that window with FindForeignWindow.
 */
#include "moxui/ui/OS_ForeignWindow.h"

#include <utility>

#include "moxcore/utility/Error.h"
#include "moxui/backend/DisplayBackend.h"

namespace moxui::ui {

OS_ForeignWindow::OS_ForeignWindow(std::uint64_t x11Window)
    : system(System::kX11), x11Window(x11Window) {
    if (x11Window == 0) {
        moxcore::utility::ThrowError("a foreign X11 window needs a window id, not 0");
    }
}

OS_ForeignWindow::OS_ForeignWindow(std::string waylandHandle)
    : system(System::kWayland), waylandHandle(std::move(waylandHandle)) {
    // The parameter hides the member of the same name and has been moved from, so the test must
    // read the stored string through this.
    if (this->waylandHandle.empty()) {
        moxcore::utility::ThrowError("a foreign Wayland window needs its exported handle");
    }
}

OS_ForeignWindow::~OS_ForeignWindow() = default;

const pictor::SupplierInterface* OS_ForeignWindow::UI_GetDrawSupplier() const {
    // The host's window draws nothing of ours: its dialogs draw as the display they run on.
    backend::DisplayBackend* backend = backend::DisplayBackend::GetCurrent();
    return backend != nullptr ? backend->GetDrawSupplier() : nullptr;
}

std::string OS_ForeignWindow::DefaultAdapterName() const {
    return "moxui::ui::OS_ForeignWindow";
}

// The walk starts at the node itself, so a foreign window finds itself; a null node gives null.
const OS_ForeignWindow* FindForeignWindow(const UI_Node* node) {
    for (; node != nullptr; node = node->GetParent()) {
        if (const auto* foreign = dynamic_cast<const OS_ForeignWindow*>(node)) {
            return foreign;
        }
    }
    return nullptr;
}

}  // namespace moxui::ui
