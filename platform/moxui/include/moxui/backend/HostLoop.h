#pragma once

#include <poll.h>

#include <cstddef>
#include <vector>

namespace moxui::backend {

// The event loop of the application the toolkit runs in, when that loop is not GLib's default
// main context (which the window backend's modal loop always iterates). While a modal loop
// waits, it also waits on what Prepare names and then calls Dispatch, so the application keeps
// repainting and its timers keep firing.
//
// The current host loop is one of the process-wide objects (docs/architecture.md); it is not
// owned.
class HostLoop {
public:
    virtual ~HostLoop();

    // Appends the descriptors to wait on to `fds` and lowers `timeoutMs` (-1: no limit) to
    // the time until the application's next timer.
    virtual void Prepare(std::vector<pollfd>& fds, int& timeoutMs) = 0;
    // After the wait: the descriptors Prepare appended, in order, with their revents.
    virtual void Dispatch(const pollfd* fds, std::size_t count) = 0;

    static HostLoop* GetCurrent();
    // Returns the loop that was current before.
    static HostLoop* SetCurrent(HostLoop* loop);

    // Dialogs the application's loop drives (opened without waiting, see
    // DisplayBackend::OpenModeless) are sources of GLib's default main context, or, while a
    // HostLoop is current when they open, of a context of the toolkit's own. The application
    // watches that one through a descriptor, readable whenever the toolkit has work there, and
    // calls DispatchModeless then. The descriptor stays the same for the process.
    static int GetModelessDescriptor();
    static void DispatchModeless();
};

}  // namespace moxui::backend
