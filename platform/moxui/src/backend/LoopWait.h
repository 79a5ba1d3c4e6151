#pragma once

#include <glib.h>

#include <functional>
#include <optional>

// Internal to libmoxui: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

// One wait of a modal loop that keeps the application around it alive: it waits on the
// display connection `displayFd` (-1 for none), on the sources of GLib's default main context
// (the application's, when it runs on GLib, and the accessibility bridge's) and on the current
// HostLoop's, no longer than `timeoutMs` (empty: no limit), and then dispatches what of GLib and
// the host loop became ready. Returns whether anything was dispatched. When another thread
// owns GLib's default context, only the display and the host loop are waited on.
bool WaitForDisplayAndHost(int displayFd, std::optional<int> timeoutMs);

// Ends a WaitForDisplayAndHost in progress on another thread, and wakes the context of the
// dialogs the application's loop drives; callable from any thread.
void WakeUpDisplayWait();

// The context a dialog the application's loop drives attaches its source to now: GLib's
// default main context, or the toolkit's own while a HostLoop is current (see HostLoop).
GMainContext* ModelessContext();
// Call after a source was attached to or removed from ModelessContext(): the descriptor the
// application watches follows what the toolkit's own context waits on.
void ModelessSourcesChanged();
// Calls `call` once from ModelessContext()'s loop, soon.
void CallFromLoop(std::function<void()> call);

}  // namespace moxui::backend

#pragma GCC visibility pop
