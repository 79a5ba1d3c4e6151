#pragma once

/// \file
/// The run-loop hook, for hosts whose event loop is not GLib's default main context. Qt on
/// Linux (its default event dispatcher is GLib's) and GTK run on that context and need nothing
/// from this header.

#include <poll.h>

#include <cstddef>
#include <vector>

#include "tesselui/Export.h"

namespace tesselui {

/// The host's loop, as the library's dialogs see it.
///
/// Blocking entry points run their dialog in a loop of their own. While it waits, it also
/// waits on the descriptors and the next timer the host names in Prepare, and lets the host
/// run what became ready in Dispatch, so the host keeps repainting and its timers keep firing.
/// GLib's default main context is iterated in that loop as well, hook or not.
///
/// The non-blocking forms (DialogOperation.h) need the host's loop to watch the library:
/// with a hook installed, watch GetLibraryEventDescriptor() and call DispatchLibraryEvents();
/// without one, the library attaches that descriptor to GLib's default main context itself.
class TESSELUI_API RunLoopHook {
public:
    virtual ~RunLoopHook();

    /// Before each wait: append the descriptors the host's loop watches to `fds` (fd and
    /// events), and lower `timeoutMs` to the milliseconds until the host's next timer. It
    /// comes in as the library's own limit, -1 for none; leave it alone when the host has no
    /// timer.
    virtual void Prepare(std::vector<pollfd>& fds, int& timeoutMs) = 0;

    /// After the wait: the `count` descriptors Prepare appended, in its order, with `revents`
    /// filled in. Run what is ready and every timer that is due, as the host's loop would.
    /// Calling an entry point from here opens no second dialog (see the host guide).
    virtual void Dispatch(const pollfd* fds, std::size_t count) = 0;
};

/// Installs `hook` (not owned; null removes it) and returns the hook installed before. Call
/// it on the host's UI thread, and not while a dialog runs.
TESSELUI_API RunLoopHook* SetRunLoopHook(RunLoopHook* hook);

/// A descriptor that is readable whenever the library has work on the host's loop: a
/// non-blocking dialog's window events and timers, a completion to deliver. It stays the same
/// for the life of the process. Only for hosts with a RunLoopHook: watch it for POLLIN.
TESSELUI_API int GetLibraryEventDescriptor();

/// Does the library's work that is ready (see GetLibraryEventDescriptor) and returns at once.
/// Call it on the host's UI thread whenever that descriptor is readable.
TESSELUI_API void DispatchLibraryEvents();

}  // namespace tesselui
