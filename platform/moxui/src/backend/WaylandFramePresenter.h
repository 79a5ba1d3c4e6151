#pragma once

#include <memory>

#include "ShmBufferPool.h"
#include "moxui/render/Bitmap.h"

struct SDL_Window;
struct wl_surface;

// Internal to the window module: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

class WaylandShmConnection;
class WaylandTooltipSurface;

// Shows a dialog's frames on its SDL window's own wl_surface, as buffers in shared memory at
// the output's buffer scale: a frame of the window's pixels is a frame of the output's, sharp at
// scale 2, and goes to the compositor without a GPU context or a copy through one (SDL's own
// window surface on Wayland has one pixel to a point, and its renderer starts OpenGL). The
// window must have been made without SDL_WINDOW_OPENGL, so SDL attaches nothing of its own. The
// presenter must go before the connection does.
class WaylandFramePresenter {
public:
    // Null when `window` is not a Wayland window.
    static std::unique_ptr<WaylandFramePresenter> For(SDL_Window* window,
                                                      WaylandShmConnection& connection);
    ~WaylandFramePresenter();
    WaylandFramePresenter(const WaylandFramePresenter&) = delete;
    WaylandFramePresenter& operator=(const WaylandFramePresenter&) = delete;

    // Shows `frame` at the window's top left, the rest of the window in `background` (opaque
    // 0xRRGGBB), `bufferScale` device pixels to a point. The window's size in pixels is read
    // from SDL now, so a frame drawn before a resize was seen still fits. What the tooltip
    // surface was given since the last frame shows with this one. False when no buffer could
    // be had: nothing changes on screen.
    bool Present(const render::Bitmap& frame, std::uint32_t background);

    // The tooltip's surface, a child of the window's (null where the compositor has no
    // subsurfaces).
    WaylandTooltipSurface* Tooltip() const { return tooltip.get(); }

private:
    WaylandFramePresenter(SDL_Window* window, wl_surface* surface,
                          WaylandShmConnection& connection);

    SDL_Window* window;
    wl_surface* surface;  // SDL's, not ours to destroy
    WaylandShmConnection& connection;
    ShmBufferPool buffers;
    std::unique_ptr<WaylandTooltipSurface> tooltip;
};

}  // namespace moxui::backend

#pragma GCC visibility pop
