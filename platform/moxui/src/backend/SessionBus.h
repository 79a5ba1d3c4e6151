#pragma once

#include <chrono>
#include <string>

// Internal to libmoxui: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

// The session bus the process would connect to: DBUS_SESSION_BUS_ADDRESS, else the socket the
// desktop keeps in XDG_RUNTIME_DIR; empty when neither names one.
std::string SessionBusAddress();

// Whether the bus at `address` completes a connection (authentication and the bus's hello)
// within `patience`. A bus that accepts but never answers would block a blocking client for
// ever; this check gives up in time and leaves nothing open.
bool BusAnswersWithin(const std::string& address, std::chrono::milliseconds patience);

// For the time of a call that would connect to a session bus that does not answer (SDL's
// video start does, for input methods and the screen saver), points the process's bus
// address at one that fails at once, and puts it back afterwards. With `absentToo`, so it does
// when no address names a bus at all: D-Bus then starts one through the X display (dbus-launch
// connects to DISPLAY), which on a Wayland session would start XWayland for nothing.
class SilentSessionBusHidden {
public:
    explicit SilentSessionBusHidden(bool absentToo = false);
    ~SilentSessionBusHidden();
    SilentSessionBusHidden(const SilentSessionBusHidden&) = delete;
    SilentSessionBusHidden& operator=(const SilentSessionBusHidden&) = delete;

    // Whether the bus was found silent and is hidden now.
    bool Hidden() const { return hidden; }

private:
    bool hidden = false;
    bool hadAddress = false;
    std::string address;
};

}  // namespace moxui::backend

#pragma GCC visibility pop
