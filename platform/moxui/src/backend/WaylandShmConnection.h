#pragma once

#include <chrono>
#include <memory>

struct SDL_Window;
struct wl_compositor;
struct wl_display;
struct wl_shm;
struct wl_subcompositor;

// Internal to the window module: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

class WaylandEventQueue;

// The compositor's objects that frames drawn in shared memory need (wl_shm, wl_compositor and
// wl_subcompositor), bound on SDL's display connection through an event queue of our own
// (WaylandEventQueue). Every proxy made from them (pools, buffers, surfaces) answers on that
// queue, so it must be gone before the connection is.
class WaylandShmConnection {
public:
    // The objects of the compositor `window` (any SDL window) is shown by; null off Wayland, or
    // when the compositor offers no wl_shm or wl_compositor. One roundtrip.
    static std::unique_ptr<WaylandShmConnection> Open(SDL_Window* window);
    ~WaylandShmConnection();
    WaylandShmConnection(const WaylandShmConnection&) = delete;
    WaylandShmConnection& operator=(const WaylandShmConnection&) = delete;

    wl_display* Display() const;
    wl_shm* Shm() const { return shm; }
    wl_compositor* Compositor() const { return compositor; }
    // Null where the compositor has no subsurfaces.
    wl_subcompositor* Subcompositor() const { return subcompositor; }

    // Runs what the compositor has answered so far (buffer releases), reading nothing new.
    void DispatchPending();
    // Waits at most `patience` for the compositor's next answers and runs them.
    void AwaitEvents(std::chrono::milliseconds patience);

private:
    WaylandShmConnection() = default;

    std::unique_ptr<WaylandEventQueue> queue;
    wl_shm* shm = nullptr;
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
};

}  // namespace moxui::backend

#pragma GCC visibility pop
