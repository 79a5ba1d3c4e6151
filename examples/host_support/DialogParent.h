#pragma once

#include <cstdint>
#include <memory>

#include <boost/intrusive_ptr.hpp>
#include <moxui/backend/DisplayBackend.h>
#include <moxui/ui/OS_Window.h>

namespace examplehost {

// The node the library's dialogs open over, for the host's top-level window. Made on the
// first dialog, so that a host that only imports clip data never opens the window stack.
class DialogParent {
public:
    DialogParent();
    ~DialogParent();
    DialogParent(const DialogParent&) = delete;
    DialogParent& operator=(const DialogParent&) = delete;

    moxui::ui::UI_Node* For(std::uint64_t x11Window);

private:
    std::unique_ptr<moxui::backend::DisplayBackend> backend;
    std::unique_ptr<moxui::backend::ScopedDisplayBackend> current;
    boost::intrusive_ptr<moxui::ui::OS_Window> window;
};

}  // namespace examplehost
