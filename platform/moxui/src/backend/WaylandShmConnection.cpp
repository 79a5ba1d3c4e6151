/*
 * Binds the compositor globals needed for drawing through shared memory, all on one private event
 * queue over SDL's connection. Open makes the queue first, then binds through it, and gives up
 * with null if an essential global is absent. Display and the event methods pass straight through
 * to the queue, so they rely on Open never returning an object without one.
 */
#include "WaylandShmConnection.h"

#if defined(MOXUI_HAVE_WAYLAND)
#include <wayland-client.h>
#endif

#include "WaylandEventQueue.h"

namespace moxui::backend {

#if defined(MOXUI_HAVE_WAYLAND)

std::unique_ptr<WaylandShmConnection> WaylandShmConnection::Open(SDL_Window* window) {
    std::unique_ptr<WaylandShmConnection> connection(new WaylandShmConnection);
    connection->queue = WaylandEventQueue::Of(window);
    if (!connection->queue) {
        return nullptr;
    }
    // Version 4 of the compositor's surfaces takes damage in buffer pixels, which a scaled
    // buffer wants.
    connection->queue->Bind(
        {{&wl_shm_interface, 1, reinterpret_cast<void**>(&connection->shm)},
         {&wl_compositor_interface, 4, reinterpret_cast<void**>(&connection->compositor)},
         {&wl_subcompositor_interface, 1, reinterpret_cast<void**>(&connection->subcompositor)}});
    // The subcompositor may stay null, so code that wants subsurfaces has to check for it. On this
    // early return the destructor releases whichever globals were bound.
    if (connection->shm == nullptr || connection->compositor == nullptr) {
        return nullptr;
    }
    return connection;
}

WaylandShmConnection::~WaylandShmConnection() {
    // The globals go in the body, while the queue they answer on, a member, is destroyed only
    // afterwards. The null checks also cover an Open that stopped partway.
    if (subcompositor != nullptr) {
        wl_subcompositor_destroy(subcompositor);
    }
    if (compositor != nullptr) {
        wl_compositor_destroy(compositor);
    }
    if (shm != nullptr) {
        wl_shm_destroy(shm);
    }
}

wl_display* WaylandShmConnection::Display() const {
    return queue->Display();
}

void WaylandShmConnection::DispatchPending() {
    queue->DispatchPending();
}

void WaylandShmConnection::AwaitEvents(std::chrono::milliseconds patience) {
    queue->AwaitEvents(patience);
}

#else

// Built without wayland-client: SDL's Wayland windows are drawn through its renderer.
std::unique_ptr<WaylandShmConnection> WaylandShmConnection::Open(SDL_Window*) {
    // The same answer as for a window that is not on Wayland, so callers need no separate case for
    // this build.
    return nullptr;
}
WaylandShmConnection::~WaylandShmConnection() = default;
wl_display* WaylandShmConnection::Display() const {
    return nullptr;
}
void WaylandShmConnection::DispatchPending() {}
void WaylandShmConnection::AwaitEvents(std::chrono::milliseconds) {}

#endif

}  // namespace moxui::backend
