/*
 * Runs a private event queue on the Wayland connection SDL opened, so events for objects bound
 * here are handled only when this code dispatches them. Of creates the queue and a display wrapper
 * assigned to it; Bind fetches the registry through that wrapper, and the globals bound from it
 * inherit the queue. Built without wayland-client, Of returns null and the other methods do
 * nothing.
 */
#include "WaylandEventQueue.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(MOXUI_HAVE_WAYLAND)
#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#endif

namespace moxui::backend {

#if defined(MOXUI_HAVE_WAYLAND)

namespace {

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    for (const WaylandEventQueue::Wanted& wanted :
         *static_cast<const std::vector<WaylandEventQueue::Wanted>*>(data)) {
        // The null check lets the first match win when an interface is announced twice, so each
        // proxy must start out null or it is skipped. The lower version is bound: 6 offered
        // against a maximum of 4 gives 4, while 3 offered gives 3.
        if (*wanted.proxy == nullptr && std::strcmp(interface, wanted.interface->name) == 0) {
            *wanted.proxy = wl_registry_bind(registry, name, wanted.interface,
                                             std::min(version, wanted.maxVersion));
        }
    }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

std::unique_ptr<WaylandEventQueue> WaylandEventQueue::Of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_WAYLAND) {
        return nullptr;
    }
    std::unique_ptr<WaylandEventQueue> made(new WaylandEventQueue);
    made->display = info.info.wl.display;
    made->queue = wl_display_create_queue(made->display);
    made->wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(made->display));
    if (made->queue == nullptr || made->wrapper == nullptr) {
        return nullptr;
    }
    // Set on the wrapper alone; moving the display itself would take SDL's events off the default
    // queue.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(made->wrapper), made->queue);
    return made;
}

WaylandEventQueue::~WaylandEventQueue() {
    if (wrapper != nullptr) {
        wl_proxy_wrapper_destroy(wrapper);
    }
    if (queue != nullptr) {
        wl_display_flush(display);
        wl_event_queue_destroy(queue);
    }
}

void WaylandEventQueue::Bind(const std::vector<Wanted>& wanted) {
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_registry_add_listener(registry, &kRegistryListener,
                             const_cast<std::vector<Wanted>*>(&wanted));
    Roundtrip();
    // The listener's data is the caller's list, so the registry must be gone before this returns.
    wl_registry_destroy(registry);
}

void WaylandEventQueue::Roundtrip() {
    wl_display_roundtrip_queue(display, queue);
}

void WaylandEventQueue::DispatchPending() {
    wl_display_dispatch_queue_pending(display, queue);
}

void WaylandEventQueue::AwaitEvents(std::chrono::milliseconds patience) {
    if (wl_display_prepare_read_queue(display, queue) != 0) {
        // Events of the queue were read already (by SDL's pump): those are the answer.
        wl_display_dispatch_queue_pending(display, queue);
        // A failed prepare registers no read, so there is nothing to cancel.
        return;
    }
    wl_display_flush(display);
    pollfd descriptor{wl_display_get_fd(display), POLLIN, 0};
    // After a successful prepare, either a read or a cancel must follow, or other threads reading
    // this display could block. A timeout and an interrupted poll both cancel.
    if (poll(&descriptor, 1, static_cast<int>(patience.count())) > 0) {
        wl_display_read_events(display);
    } else {
        wl_display_cancel_read(display);
    }
    wl_display_dispatch_queue_pending(display, queue);
}

#else

// Built without wayland-client: there is no Wayland connection to queue on.
std::unique_ptr<WaylandEventQueue> WaylandEventQueue::Of(SDL_Window*) {
    return nullptr;
}
WaylandEventQueue::~WaylandEventQueue() = default;
void WaylandEventQueue::Bind(const std::vector<Wanted>&) {}
void WaylandEventQueue::Roundtrip() {}
void WaylandEventQueue::DispatchPending() {}
void WaylandEventQueue::AwaitEvents(std::chrono::milliseconds) {}

#endif

}  // namespace moxui::backend
