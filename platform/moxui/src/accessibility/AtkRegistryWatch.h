#pragma once

#include <functional>
#include <string>

// Internal to libmoxui: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::accessibility {

// A client reads an application's events only once the accessibility registry has told it of
// the application, and the bridge starts sending as it connects: what a dialog announces as it
// opens, right after the bridge started, reaches no one. This hears the registry list an
// application of this process, so that the windows open then are announced again.
//
// Watches on a connection of its own to the accessibility bus at `address`, made now; calls
// `listed` once, from the loop (GLib's default main context), when the registry announces an
// application whose connection belongs to this process, then closes the connection. Gives up
// quietly, closing it, when the bus fails or after kGiveUpSeconds without the announcement.
void WatchForListing(const std::string& address, std::function<void()> listed);

constexpr unsigned kGiveUpSeconds = 30;

}  // namespace moxui::accessibility

#pragma GCC visibility pop
