/*
 * Keeps one window wrapper and lends out a plain pointer to it, until another nonzero id replaces
 * it.
 */
#include "DialogParent.h"

namespace examplehost {

moxui::ui::UI_Node* DialogParent::For(std::uint64_t x11Window) {
    if (x11Window == 0) {
        return nullptr;
    }
    if (!window || window->GetX11Window() != x11Window) {
        window = tesselui::HostWindow::FromX11Window(x11Window);
    }
    return window.get();
}

}  // namespace examplehost
