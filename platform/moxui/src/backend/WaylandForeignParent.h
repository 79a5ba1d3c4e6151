#pragma once

#include <memory>
#include <string>

struct SDL_Window;

// Internal to libmoxui: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

// Makes a dialog's Wayland window the child of another client's toplevel, known by the handle
// that client exported it under (xdg-foreign v2): the compositor then keeps the dialog over it
// and treats it as that window's dialog. Where the compositor offers no importer (weston), or
// off Wayland, nothing happens and the dialog has no owner. Lives as long as the relation
// should: the import ends with the object.
class WaylandForeignParent {
public:
    // `window` must be shown already (it has its toplevel role), best before its first frame.
    WaylandForeignParent(SDL_Window* window, const std::string& handle);
    ~WaylandForeignParent();
    WaylandForeignParent(const WaylandForeignParent&) = delete;
    WaylandForeignParent& operator=(const WaylandForeignParent&) = delete;

    // Whether the compositor took the handle: it offers an importer and has not said the
    // handle is unknown (as far as its answers have come).
    bool IsAttached() const;

    struct Connection;  // the compositor's objects, defined with the code

private:
    std::unique_ptr<Connection> connection;
};

}  // namespace moxui::backend

#pragma GCC visibility pop
