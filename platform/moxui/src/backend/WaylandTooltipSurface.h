#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "ShmBufferPool.h"
#include "moxui/render/Palette.h"

struct wl_subsurface;
struct wl_surface;

// Internal to the window module: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

class WaylandShmConnection;

// A dialog's tooltip on Wayland: a subsurface of the dialog's surface with a buffer of its own,
// which may reach past the dialog's edges (a client cannot place a window of its own next to
// the pointer there). It takes no input, so the pointer over it is still over the dialog.
// Its changes are the parent's pending state: they show with the parent's next commit.
class WaylandTooltipSurface {
public:
    // Null when the compositor offers no subsurfaces.
    static std::unique_ptr<WaylandTooltipSurface> Under(wl_surface* parent,
                                                        WaylandShmConnection& connection);
    ~WaylandTooltipSurface();
    WaylandTooltipSurface(const WaylandTooltipSurface&) = delete;
    WaylandTooltipSurface& operator=(const WaylandTooltipSurface&) = delete;

    // Shows `text` below and right of the pointer at `pointer` (the parent's device pixels, at
    // `scale` device pixels to a toolkit unit and `bufferScale` to a point). The same text at
    // the same place is left as it is.
    void Show(const std::u16string& text, SDL_Point pointer, const render::Palette& palette,
              float scale, int bufferScale);
    void Hide();
    bool IsShown() const { return shown; }

private:
    WaylandTooltipSurface(wl_surface* surface, wl_subsurface* subsurface,
                          WaylandShmConnection& connection);

    wl_surface* surface;
    wl_subsurface* subsurface;
    ShmBufferPool buffers;
    bool shown = false;
    std::u16string shownText;
    SDL_Point shownPointer{0, 0};
};

}  // namespace moxui::backend

#pragma GCC visibility pop
