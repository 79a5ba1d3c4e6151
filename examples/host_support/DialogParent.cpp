#include "DialogParent.h"

#include <moxui/backend/HeadlessBackend.h>
#include <moxui/backend/WindowBackend.h>

namespace examplehost {

DialogParent::DialogParent() = default;

DialogParent::~DialogParent() {
    window.reset();
    current.reset();
    backend.reset();
}

void DialogParent::MakeBackendCurrent() {
    // Made on the first dialog, so that a host that only imports clip data never opens the
    // window stack.
    if (backend) {
        return;
    }
    backend = moxui::backend::CreateWindowBackend();
    if (!backend) {
        backend = std::make_unique<moxui::backend::HeadlessBackend>();
    }
    current = std::make_unique<moxui::backend::ScopedDisplayBackend>(*backend);
}

moxui::ui::UI_Node* DialogParent::For(std::uint64_t x11Window) {
    MakeBackendCurrent();
    if (x11Window == 0) {
        return nullptr;
    }
    if (!window || window->GetX11Window() != x11Window) {
        window = tesselui::HostWindow::FromX11Window(x11Window);
    }
    return window.get();
}

}  // namespace examplehost
