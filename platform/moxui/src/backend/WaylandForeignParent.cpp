#include "WaylandForeignParent.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

#if defined(MOXUI_HAVE_XDG_FOREIGN)
#include <wayland-client.h>

#include "xdg-foreign-unstable-v2-client-protocol.h"
#endif

namespace moxui::backend {

#if defined(MOXUI_HAVE_XDG_FOREIGN)

// The import, on an event queue of its own: SDL dispatches the display's default queue, and
// what is bound here must never reach SDL's handlers.
struct WaylandForeignParent::Connection {
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    wl_display* wrapper = nullptr;  // the display, its requests' objects on `queue`
    zxdg_importer_v2* importer = nullptr;
    zxdg_imported_v2* imported = nullptr;
    bool refused = false;  // the compositor said the handle is not (or no longer) valid

    ~Connection() {
        if (imported != nullptr) {
            zxdg_imported_v2_destroy(imported);
        }
        if (importer != nullptr) {
            zxdg_importer_v2_destroy(importer);
        }
        if (display != nullptr) {
            wl_display_flush(display);
        }
        if (wrapper != nullptr) {
            wl_proxy_wrapper_destroy(wrapper);
        }
        if (queue != nullptr) {
            wl_event_queue_destroy(queue);
        }
    }
};

namespace {

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
    auto* connection = static_cast<WaylandForeignParent::Connection*>(data);
    if (connection->importer == nullptr &&
        std::strcmp(interface, zxdg_importer_v2_interface.name) == 0) {
        connection->importer = static_cast<zxdg_importer_v2*>(
            wl_registry_bind(registry, name, &zxdg_importer_v2_interface, 1));
    }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnImportedDestroyed(void* data, zxdg_imported_v2*) {
    static_cast<WaylandForeignParent::Connection*>(data)->refused = true;
}
const zxdg_imported_v2_listener kImportedListener = {OnImportedDestroyed};

}  // namespace

WaylandForeignParent::WaylandForeignParent(SDL_Window* window, const std::string& handle) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (handle.empty() || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_WAYLAND) {
        return;
    }
    connection = std::make_unique<Connection>();
    connection->display = info.info.wl.display;
    connection->queue = wl_display_create_queue(connection->display);
    connection->wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(connection->display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(connection->wrapper), connection->queue);
    wl_registry* registry = wl_display_get_registry(connection->wrapper);
    wl_registry_add_listener(registry, &kRegistryListener, connection.get());
    wl_display_roundtrip_queue(connection->display, connection->queue);
    wl_registry_destroy(registry);
    if (connection->importer == nullptr) {
        return;  // the compositor offers no importer: the dialog stays without an owner
    }
    connection->imported = zxdg_importer_v2_import_toplevel(connection->importer, handle.c_str());
    zxdg_imported_v2_add_listener(connection->imported, &kImportedListener, connection.get());
    zxdg_imported_v2_set_parent_of(connection->imported, info.info.wl.surface);
    // Answered at once, so a handle the compositor does not know shows before the first frame.
    wl_display_roundtrip_queue(connection->display, connection->queue);
}

WaylandForeignParent::~WaylandForeignParent() = default;

bool WaylandForeignParent::IsAttached() const {
    if (!connection || connection->imported == nullptr) {
        return false;
    }
    wl_display_dispatch_queue_pending(connection->display, connection->queue);
    return !connection->refused;
}

#else

struct WaylandForeignParent::Connection {};

WaylandForeignParent::WaylandForeignParent(SDL_Window*, const std::string&) {}
WaylandForeignParent::~WaylandForeignParent() = default;
bool WaylandForeignParent::IsAttached() const {
    return false;
}

#endif

}  // namespace moxui::backend
