/*
 * Wraps a window of the host, named by an X11 id or an xdg-foreign handle, as a reference-counted
 * parent for dialogs; both factories check the name before they make an object.
 */
#include "tesselui/HostWindow.h"

#include <stdexcept>
#include <utility>

namespace tesselui {

HostWindow::HostWindow(std::uint64_t xid) : OS_ForeignWindow(xid) {}

HostWindow::HostWindow(std::string xdgForeignHandle)
    : OS_ForeignWindow(std::move(xdgForeignHandle)) {}

HostWindow::~HostWindow() = default;

boost::intrusive_ptr<HostWindow> HostWindow::FromX11Window(std::uint64_t xid) {
    // X11 uses 0 for no window, so it can never name a real one.
    if (xid == 0) {
        throw std::invalid_argument("HostWindow::FromX11Window: the window id is 0");
    }
    return boost::intrusive_ptr<HostWindow>(new HostWindow(xid));
}

boost::intrusive_ptr<HostWindow> HostWindow::FromWaylandHandle(std::string xdgForeignHandle) {
    if (xdgForeignHandle.empty()) {
        throw std::invalid_argument("HostWindow::FromWaylandHandle: the handle is empty");
    }
    return boost::intrusive_ptr<HostWindow>(new HostWindow(std::move(xdgForeignHandle)));
}

}  // namespace tesselui
