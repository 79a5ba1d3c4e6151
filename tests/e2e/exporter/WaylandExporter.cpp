// A stand-in for a host application's window on Wayland: one toplevel, titled as the first
// argument says, exported with xdg-foreign v2. It prints the handle on a line of its own once
// the compositor gives it, then serves the window until it is killed or stdin closes. Exits 1
// when the compositor offers no exporter.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "xdg-foreign-unstable-v2-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// Finds the compositor's interfaces, puts up one titled window, exports it and prints its handle,
// then keeps answering the compositor. One Globals, owned by main, carries the state: listeners
// fill it through their data pointer, and main reads it between dispatches. The callbacks run only
// inside main's roundtrip and dispatch calls, on the same thread, so nothing is locked. The order
// matters: interfaces are bound first, the surface is configured before a buffer is attached, and
// the handle is awaited last.
struct Globals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    zxdg_exporter_v2* exporter = nullptr;
    bool configured = false;
    std::string handle;
};

// Runs once for each interface the compositor advertises. One that isn't advertised leaves its
// pointer null, which main tests after the roundtrip. Version 1 is asked for throughout, so events
// added in later versions are not sent.
void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    const auto bind = [&](const wl_interface& wanted, std::uint32_t version) {
        return wl_registry_bind(registry, name, &wanted, version);
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        globals->compositor = static_cast<wl_compositor*>(bind(wl_compositor_interface, 1));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        globals->shm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        globals->shell = static_cast<xdg_wm_base*>(bind(xdg_wm_base_interface, 1));
    } else if (std::strcmp(interface, zxdg_exporter_v2_interface.name) == 0) {
        globals->exporter = static_cast<zxdg_exporter_v2*>(bind(zxdg_exporter_v2_interface, 1));
    }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

void OnPing(void*, xdg_wm_base* shell, std::uint32_t serial) {
    xdg_wm_base_pong(shell, serial);
}
const xdg_wm_base_listener kShell = {OnPing};

// The configure has to be acknowledged before the commit that attaches a buffer; the flag then
// ends main's first wait.
void OnSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<Globals*>(data)->configured = true;
}
const xdg_surface_listener kSurface = {OnSurfaceConfigure};

// The suggested size is ignored, so the window stays at the size of its buffer. The empty handlers
// still have to exist, because libwayland aborts on an event whose listener entry is null.
void OnToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void OnToplevelClose(void*, xdg_toplevel*) {}
void OnToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevel = {OnToplevelConfigure, OnToplevelClose, OnToplevelBounds,
                                         OnToplevelCapabilities};

void OnHandle(void* data, zxdg_exported_v2*, const char* handle) {
    // Copies the text, which is valid only during the callback. An empty string means that no
    // handle has come yet.
    static_cast<Globals*>(data)->handle = handle;
}
const zxdg_exported_v2_listener kExported = {OnHandle};

// A plain buffer of `width` by `height` pixels in one colour.
wl_buffer* SolidBuffer(wl_shm* shm, int width, int height, std::uint32_t colour) {
    // Four bytes a pixel: 400 by 300 gives a stride of 1600 and a size of 480000 bytes.
    const int stride = width * 4;
    const int size = stride * height;
    const int fd = memfd_create("tessel-test-host", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) {
        return nullptr;
    }
    // Shared, so that the pixels written here reach the memory file the compositor maps.
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    for (int i = 0; i < width * height; ++i) {
        static_cast<std::uint32_t*>(pixels)[i] = colour;
    }
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when the
    // request was made, so both can go now.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

}  // namespace

int main(int argc, char** argv) {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &globals);
    // Blocks until the compositor has answered, by which time OnGlobal has seen every interface
    // advertised at the start.
    wl_display_roundtrip(display);
    if (globals.compositor == nullptr || globals.shm == nullptr || globals.shell == nullptr) {
        std::fprintf(stderr, "the compositor lacks a core interface\n");
        return 1;
    }
    if (globals.exporter == nullptr) {
        std::fprintf(stderr, "the compositor offers no zxdg_exporter_v2\n");
        return 1;
    }
    xdg_wm_base_add_listener(globals.shell, &kShell, nullptr);
    wl_surface* surface = wl_compositor_create_surface(globals.compositor);
    xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(globals.shell, surface);
    xdg_surface_add_listener(shellSurface, &kSurface, &globals);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
    xdg_toplevel_add_listener(toplevel, &kToplevel, nullptr);
    xdg_toplevel_set_title(toplevel, argc > 1 ? argv[1] : "Tessel Test Host");
    // A commit with no buffer asks for the first configure; without it the loop below would wait
    // for an event that never comes.
    wl_surface_commit(surface);
    while (!globals.configured && wl_display_dispatch(display) >= 0) {
    }
    wl_buffer* buffer = SolidBuffer(globals.shm, 400, 300, 0xFF3060A0);
    if (buffer == nullptr) {
        std::fprintf(stderr, "cannot make a buffer\n");
        return 1;
    }
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_commit(surface);
    zxdg_exported_v2* exported = zxdg_exporter_v2_export_toplevel(globals.exporter, surface);
    zxdg_exported_v2_add_listener(exported, &kExported, &globals);
    while (globals.handle.empty() && wl_display_dispatch(display) >= 0) {
    }
    std::printf("%s\n", globals.handle.c_str());
    // Into a pipe stdout is fully buffered, and the process lives on, so a reader would not see
    // the handle without this.
    std::fflush(stdout);
    // Serves the window until stdin closes (the test's end) or the compositor goes.
    pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    while (true) {
        // poll sends nothing itself: a pong queued during the last dispatch would stay here
        // unsent.
        wl_display_flush(display);
        if (poll(fds, 2, -1) < 0) {
            break;
        }
        // A closed pipe may report POLLHUP alone; read then returns 0 and ends the loop. Bytes
        // that do arrive are dropped.
        if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) {
            char byte = 0;
            if (read(STDIN_FILENO, &byte, 1) <= 0) {
                break;
            }
        }
        // Dispatched only when there is something to read, since it could otherwise block and
        // leave stdin unwatched.
        if ((fds[0].revents & POLLIN) != 0 && wl_display_dispatch(display) < 0) {
            break;
        }
    }
    zxdg_exported_v2_destroy(exported);
    wl_buffer_destroy(buffer);
    // The role object goes before its xdg_surface, and that before the wl_surface, as xdg-shell
    // requires.
    xdg_toplevel_destroy(toplevel);
    xdg_surface_destroy(shellSurface);
    wl_surface_destroy(surface);
    zxdg_exporter_v2_destroy(globals.exporter);
    xdg_wm_base_destroy(globals.shell);
    wl_shm_destroy(globals.shm);
    wl_compositor_destroy(globals.compositor);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
