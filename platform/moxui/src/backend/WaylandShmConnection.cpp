#include "WaylandShmConnection.h"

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

struct WaylandShmConnection::Binder {
    static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t version) {
        auto* connection = static_cast<WaylandShmConnection*>(data);
        if (connection->shm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0) {
            connection->shm =
                static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        } else if (connection->compositor == nullptr &&
                   std::strcmp(interface, wl_compositor_interface.name) == 0) {
            // Version 4 has damage in buffer pixels, which a scaled buffer wants.
            connection->compositor = static_cast<wl_compositor*>(
                wl_registry_bind(registry, name, &wl_compositor_interface, std::min(version, 4u)));
        } else if (connection->subcompositor == nullptr &&
                   std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
            connection->subcompositor = static_cast<wl_subcompositor*>(
                wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
        }
    }
    static void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
};

namespace {

const wl_registry_listener kRegistryListener = {&WaylandShmConnection::Binder::OnGlobal,
                                                &WaylandShmConnection::Binder::OnGlobalRemove};

}  // namespace

std::unique_ptr<WaylandShmConnection> WaylandShmConnection::Open(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_WAYLAND) {
        return nullptr;
    }
    std::unique_ptr<WaylandShmConnection> connection(new WaylandShmConnection);
    connection->display = info.info.wl.display;
    connection->queue = wl_display_create_queue(connection->display);
    connection->wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(connection->display));
    if (connection->queue == nullptr || connection->wrapper == nullptr) {
        return nullptr;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(connection->wrapper), connection->queue);
    wl_registry* registry = wl_display_get_registry(connection->wrapper);
    wl_registry_add_listener(registry, &kRegistryListener, connection.get());
    wl_display_roundtrip_queue(connection->display, connection->queue);
    wl_registry_destroy(registry);
    if (connection->shm == nullptr || connection->compositor == nullptr) {
        return nullptr;
    }
    return connection;
}

WaylandShmConnection::~WaylandShmConnection() {
    if (subcompositor != nullptr) {
        wl_subcompositor_destroy(subcompositor);
    }
    if (compositor != nullptr) {
        wl_compositor_destroy(compositor);
    }
    if (shm != nullptr) {
        wl_shm_destroy(shm);
    }
    if (wrapper != nullptr) {
        wl_proxy_wrapper_destroy(wrapper);
    }
    if (queue != nullptr) {
        wl_display_flush(display);
        wl_event_queue_destroy(queue);
    }
}

void WaylandShmConnection::DispatchPending() {
    wl_display_dispatch_queue_pending(display, queue);
}

void WaylandShmConnection::AwaitEvents(std::chrono::milliseconds patience) {
    if (wl_display_prepare_read_queue(display, queue) != 0) {
        // Events of the queue were read already (by SDL's pump): those are the answer.
        wl_display_dispatch_queue_pending(display, queue);
        return;
    }
    wl_display_flush(display);
    pollfd descriptor{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&descriptor, 1, static_cast<int>(patience.count())) > 0) {
        wl_display_read_events(display);
    } else {
        wl_display_cancel_read(display);
    }
    wl_display_dispatch_queue_pending(display, queue);
}

#else

// Built without wayland-client: SDL's Wayland windows are drawn through its renderer.
std::unique_ptr<WaylandShmConnection> WaylandShmConnection::Open(SDL_Window*) {
    return nullptr;
}
WaylandShmConnection::~WaylandShmConnection() = default;
void WaylandShmConnection::DispatchPending() {}
void WaylandShmConnection::AwaitEvents(std::chrono::milliseconds) {}

#endif

}  // namespace moxui::backend
