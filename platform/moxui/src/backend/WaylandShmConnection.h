#pragma once

#include <chrono>
#include <memory>

struct SDL_Window;
struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_subcompositor;

// Internal to the window module: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

// The compositor's objects that frames drawn in shared memory need (wl_shm, wl_compositor and
// wl_subcompositor), bound on SDL's display connection but on an event queue of our own: SDL
// dispatches the default queue, and what is bound here must never reach SDL's handlers. Every
// proxy made from these objects (pools, buffers, surfaces) answers on the same queue, so it
// must be gone before the connection is.
class WaylandShmConnection {
public:
    // The objects of the compositor `window` (any SDL window) is shown by; null off Wayland, or
    // when the compositor offers no wl_shm or wl_compositor. One roundtrip.
    static std::unique_ptr<WaylandShmConnection> Open(SDL_Window* window);
    ~WaylandShmConnection();
    WaylandShmConnection(const WaylandShmConnection&) = delete;
    WaylandShmConnection& operator=(const WaylandShmConnection&) = delete;

    wl_display* Display() const { return display; }
    wl_shm* Shm() const { return shm; }
    wl_compositor* Compositor() const { return compositor; }
    // Null where the compositor has no subsurfaces.
    wl_subcompositor* Subcompositor() const { return subcompositor; }

    // Runs what the compositor has answered on the queue so far (buffer releases), reading
    // nothing new from the connection.
    void DispatchPending();
    // Sends what is pending, waits at most `patience` for the compositor's next events, and
    // runs those of the queue. Events for SDL are left queued for SDL's next pump.
    void AwaitEvents(std::chrono::milliseconds patience);

    struct Binder;  // the registry's listener, defined with the code

private:
    WaylandShmConnection() = default;

    wl_display* display = nullptr;  // SDL's, not ours to close
    wl_event_queue* queue = nullptr;
    wl_display* wrapper = nullptr;  // the display, its requests' objects on `queue`
    wl_shm* shm = nullptr;
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
};

}  // namespace moxui::backend

#pragma GCC visibility pop
