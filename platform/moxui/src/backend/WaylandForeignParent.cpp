#include "WaylandForeignParent.h"

#include <SDL.h>
#include <SDL_syswm.h>


#if defined(MOXUI_HAVE_XDG_FOREIGN)
#include <wayland-client.h>

#include "WaylandEventQueue.h"
#include "xdg-foreign-unstable-v2-client-protocol.h"
#endif

namespace moxui::backend {

#if defined(MOXUI_HAVE_XDG_FOREIGN)

// The import, on an event queue of our own (SDL's handlers must never see it).
struct WaylandForeignParent::Connection {
    std::unique_ptr<WaylandEventQueue> queue;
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
    }
};

namespace {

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
    connection->queue = WaylandEventQueue::Of(window);
    if (!connection->queue) {
        return;
    }
    connection->queue->Bind(
        {{&zxdg_importer_v2_interface, 1, reinterpret_cast<void**>(&connection->importer)}});
    if (connection->importer == nullptr) {
        return;  // the compositor offers no importer: the dialog stays without an owner
    }
    connection->imported = zxdg_importer_v2_import_toplevel(connection->importer, handle.c_str());
    zxdg_imported_v2_add_listener(connection->imported, &kImportedListener, connection.get());
    zxdg_imported_v2_set_parent_of(connection->imported, info.info.wl.surface);
    // Answered at once, so a handle the compositor does not know shows before the first frame.
    connection->queue->Roundtrip();
}

WaylandForeignParent::~WaylandForeignParent() = default;

bool WaylandForeignParent::IsAttached() const {
    if (!connection || connection->imported == nullptr) {
        return false;
    }
    connection->queue->DispatchPending();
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
