/*
 * Copies a finished frame into a shared-memory buffer and shows it on the wl_surface that SDL made
 * for the window. For accepts only Wayland windows that have a surface. Each Present takes a
 * buffer from the pool, fills every pixel, then sends scale, buffer and damage, which take effect
 * together at the commit.
 */
#include "WaylandFramePresenter.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "WaylandShmConnection.h"
#include "WaylandTooltipSurface.h"

namespace moxui::backend {

std::unique_ptr<WaylandFramePresenter> WaylandFramePresenter::For(
    SDL_Window* window, WaylandShmConnection& connection) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
        info.info.wl.surface == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<WaylandFramePresenter>(
        new WaylandFramePresenter(window, info.info.wl.surface, connection));
}

WaylandFramePresenter::WaylandFramePresenter(SDL_Window* window, wl_surface* surface,
                                             WaylandShmConnection& connection)
    : window(window),
      surface(surface),
      connection(connection),
      buffers(connection, WL_SHM_FORMAT_XRGB8888),
      tooltip(WaylandTooltipSurface::Under(surface, connection)) {}

WaylandFramePresenter::~WaylandFramePresenter() {
    // Reset here rather than left to member destruction, so that requests made by its destructor
    // go out with the flush.
    tooltip.reset();
    wl_display_flush(connection.Display());
}

bool WaylandFramePresenter::Present(const render::Bitmap& frame, std::uint32_t background) {
    int points = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &points, nullptr);
    SDL_GetWindowSizeInPixels(window, &width, &height);
    // A window 800 points and 1600 pixels wide gives 2. The lower bound matters because Wayland
    // rejects a buffer scale below 1.
    const int bufferScale = points > 0 ? std::max(1, width / points) : 1;
    ShmBufferPool::Buffer* buffer = buffers.Acquire(width, height);
    if (buffer == nullptr) {
        // Nothing has been sent for the surface yet, so the previous frame stays up.
        return false;
    }
    // The frame at the top left, clipped to the window; the window's background where the frame
    // does not reach (a size the dialog is about to follow).
    const int across = std::min(width, frame.GetWidth());
    const int down = std::min(height, frame.GetHeight());
    const std::uint32_t fill = background | 0xFF000000u;
    for (int y = 0; y < height; ++y) {
        // The buffer's rows are as long as the window is wide, the frame's as long as the frame.
        // With a window 100 wide and a frame 80 wide, row 2 starts at pixel 200 here and 160
        // there; 80 pixels are copied and 20 filled.
        std::uint32_t* row = buffer->Pixels() + std::size_t(y) * std::size_t(width);
        int copied = 0;
        if (y < down) {
            std::memcpy(row, frame.GetData() + std::size_t(y) * std::size_t(frame.GetWidth()),
                        std::size_t(across) * 4);
            copied = across;
        }
        std::fill(row + copied, row + width, fill);
    }
    wl_surface_set_buffer_scale(surface, bufferScale);
    buffer->AttachTo(surface);
    // SDL bound the compositor this surface came from, so its version is SDL's choice, and a
    // request newer than that version is a protocol error. The older request counts in surface
    // units: 1200 pixel rows at scale 2 are 600.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >=
        WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
        wl_surface_damage_buffer(surface, 0, 0, width, height);
    } else {
        wl_surface_damage(surface, 0, 0, points, height / bufferScale);
    }
    wl_surface_commit(surface);
    wl_display_flush(connection.Display());
    return true;
}

}  // namespace moxui::backend
