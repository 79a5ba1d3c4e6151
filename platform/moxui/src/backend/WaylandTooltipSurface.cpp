#include "WaylandTooltipSurface.h"

#include <wayland-client.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "TooltipWindow.h"
#include "WaylandShmConnection.h"
#include "moxui/render/Renderer.h"

namespace moxui::backend {

std::unique_ptr<WaylandTooltipSurface> WaylandTooltipSurface::Under(
    wl_surface* parent, WaylandShmConnection& connection) {
    if (connection.Subcompositor() == nullptr) {
        return nullptr;
    }
    wl_surface* surface = wl_compositor_create_surface(connection.Compositor());
    wl_subsurface* subsurface =
        wl_subcompositor_get_subsurface(connection.Subcompositor(), surface, parent);
    // The pointer passes through: over the tooltip it is still over the dialog, which would
    // otherwise see it leave and take the tooltip down.
    wl_region* nothing = wl_compositor_create_region(connection.Compositor());
    wl_surface_set_input_region(surface, nothing);
    wl_region_destroy(nothing);
    return std::unique_ptr<WaylandTooltipSurface>(
        new WaylandTooltipSurface(surface, subsurface, connection));
}

WaylandTooltipSurface::WaylandTooltipSurface(wl_surface* surface, wl_subsurface* subsurface,
                                             WaylandShmConnection& connection)
    : surface(surface), subsurface(subsurface), buffers(connection, WL_SHM_FORMAT_ARGB8888) {}

WaylandTooltipSurface::~WaylandTooltipSurface() {
    wl_subsurface_destroy(subsurface);
    wl_surface_destroy(surface);
}

void WaylandTooltipSurface::Show(const std::u16string& text, SDL_Point pointer,
                                 const render::Palette& palette, float scale, int bufferScale) {
    if (shown && text == shownText && pointer.x == shownPointer.x && pointer.y == shownPointer.y) {
        return;
    }
    const render::Bitmap picture = render::RenderTooltip(text, palette, scale);
    // A buffer's size is a whole number of points: the picture is padded with clear pixels.
    const auto whole = [bufferScale](int pixels) {
        return (pixels + bufferScale - 1) / bufferScale * bufferScale;
    };
    ShmBufferPool::Buffer* buffer =
        buffers.Acquire(whole(picture.GetWidth()), whole(picture.GetHeight()));
    if (buffer == nullptr) {
        Hide();
        return;
    }
    std::fill_n(buffer->Pixels(), std::size_t(buffer->Width()) * std::size_t(buffer->Height()), 0u);
    for (int y = 0; y < picture.GetHeight(); ++y) {
        std::memcpy(buffer->Pixels() + std::size_t(y) * std::size_t(buffer->Width()),
                    picture.GetData() + std::size_t(y) * std::size_t(picture.GetWidth()),
                    std::size_t(picture.GetWidth()) * 4);
    }
    // Nothing on a Wayland surface knows the screen: only the pointer decides the place, and
    // the tooltip may reach past the dialog's edges.
    const SDL_Rect anywhere{INT_MIN / 4, INT_MIN / 4, INT_MAX / 2, INT_MAX / 2};
    const SDL_Rect box = PlaceTooltip(pointer, buffer->Width(), buffer->Height(), anywhere, scale);
    wl_subsurface_set_position(subsurface, box.x / bufferScale, box.y / bufferScale);
    wl_surface_set_buffer_scale(surface, bufferScale);
    buffer->AttachTo(surface);
    wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(surface);
    shown = true;
    shownText = text;
    shownPointer = pointer;
}

void WaylandTooltipSurface::Hide() {
    if (!shown) {
        return;
    }
    wl_surface_attach(surface, nullptr, 0, 0);
    wl_surface_commit(surface);
    shown = false;
    shownText.clear();
}

}  // namespace moxui::backend
