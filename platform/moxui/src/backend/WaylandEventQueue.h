#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Window;
struct wl_display;
struct wl_event_queue;
struct wl_interface;

// Internal to the window module: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

// An event queue of our own on SDL's Wayland connection. SDL dispatches the display's default
// queue; what is bound through this one answers here and never reaches SDL's handlers. Every
// proxy made from what it bound answers on it too, so each must be gone before the queue is.
class WaylandEventQueue {
public:
    // On the connection `window` (any SDL window) is shown through; null off Wayland.
    static std::unique_ptr<WaylandEventQueue> Of(SDL_Window* window);
    ~WaylandEventQueue();
    WaylandEventQueue(const WaylandEventQueue&) = delete;
    WaylandEventQueue& operator=(const WaylandEventQueue&) = delete;

    wl_display* Display() const { return display; }

    // A global of the compositor's to bind: the first of `interface`, at its version or
    // `maxVersion` if lower, into `*proxy` (left null when the compositor has none).
    struct Wanted {
        const wl_interface* interface;
        std::uint32_t maxVersion;
        void** proxy;
    };
    // Binds each of `wanted` on this queue, in one roundtrip.
    void Bind(const std::vector<Wanted>& wanted);
    // Sends what is pending and runs the queue's events until the compositor has answered it.
    void Roundtrip();
    // Runs what the compositor has answered on the queue so far, reading nothing new.
    void DispatchPending();
    // Sends what is pending, waits at most `patience` for the compositor's next events, and
    // runs those of the queue. Events for SDL are left queued for SDL's next pump.
    void AwaitEvents(std::chrono::milliseconds patience);

    // The display, its requests' new objects on this queue (a wl_display* as proxy).
    wl_display* Wrapper() const { return wrapper; }

private:
    WaylandEventQueue() = default;

    wl_display* display = nullptr;  // SDL's, not ours to close
    wl_event_queue* queue = nullptr;
    wl_display* wrapper = nullptr;
};

}  // namespace moxui::backend

#pragma GCC visibility pop
