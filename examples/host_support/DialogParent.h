#pragma once

#include <tesselui/HostWindow.h>

#include <boost/intrusive_ptr.hpp>
#include <cstdint>

namespace examplehost {

// The parent the library's dialogs open over: the host's top-level window as a
// tesselui::HostWindow, kept while the host asks for the same window (a dialog needs it for
// as long as it runs).
class DialogParent {
public:
    // Null for window id 0 (a host window that is not an X11 one): the dialog then opens
    // without an owner, centred on the screen.
    moxui::ui::UI_Node* For(std::uint64_t x11Window);

private:
    boost::intrusive_ptr<tesselui::HostWindow> window;
};

}  // namespace examplehost
