#pragma once

#include <cstdint>
#include <memory>

#include <boost/intrusive_ptr.hpp>
#include <moxui/backend/DisplayBackend.h>
#include <tesselui/HostWindow.h>

namespace examplehost {

// The parent the library's dialogs open over: the host's top-level window, as a
// tesselui::HostWindow, kept while the host asks for the same window.
class DialogParent {
public:
    DialogParent();
    ~DialogParent();
    DialogParent(const DialogParent&) = delete;
    DialogParent& operator=(const DialogParent&) = delete;

    // Null for window id 0 (a host window that is not an X11 one): the dialog then opens
    // without an owner, centred on the screen.
    moxui::ui::UI_Node* For(std::uint64_t x11Window);

private:
    void MakeBackendCurrent();

    std::unique_ptr<moxui::backend::DisplayBackend> backend;
    std::unique_ptr<moxui::backend::ScopedDisplayBackend> current;
    boost::intrusive_ptr<tesselui::HostWindow> window;
};

}  // namespace examplehost
