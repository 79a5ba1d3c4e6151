#include "TooltipWindow.h"

#include <algorithm>
#include <cmath>

#include "moxui/render/Bitmap.h"
#include "moxui/render/Renderer.h"

namespace moxui::backend {

namespace {

// Below and right of the pointer, clear of a pointer's arrow.
constexpr float kRight = 4.0f;
constexpr float kBelow = 20.0f;
constexpr float kAbove = 4.0f;

// The bounds of the display that holds `point`; the first display's when none does.
SDL_Rect ScreenAround(SDL_Point point) {
    SDL_Rect bounds{0, 0, 0, 0};
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect display;
        if (SDL_GetDisplayBounds(i, &display) == 0 && SDL_PointInRect(&point, &display)) {
            return display;
        }
    }
    if (displays > 0) {
        SDL_GetDisplayBounds(0, &bounds);
    }
    return bounds;
}

}  // namespace

SDL_Rect PlaceTooltip(SDL_Point pointer, int width, int height, const SDL_Rect& screen,
                      float scale) {
    SDL_Rect box{pointer.x + static_cast<int>(std::lround(kRight * scale)),
                 pointer.y + static_cast<int>(std::lround(kBelow * scale)), width, height};
    if (box.y + box.h > screen.y + screen.h) {
        box.y = pointer.y - height - static_cast<int>(std::lround(kAbove * scale));
    }
    box.x = std::clamp(box.x, screen.x, std::max(screen.x, screen.x + screen.w - width));
    box.y = std::max(box.y, screen.y);
    return box;
}

TooltipWindow::~TooltipWindow() {
    Hide();
}

void TooltipWindow::Show(const std::u16string& text, SDL_Point pointer,
                         const render::Palette& palette, float scale) {
    if (window != nullptr && text == shownText && pointer.x == shownPointer.x &&
        pointer.y == shownPointer.y) {
        return;
    }
    render::Bitmap picture = render::RenderTooltip(text, palette, scale);
    const SDL_Rect box = PlaceTooltip(pointer, picture.GetWidth(), picture.GetHeight(),
                                      ScreenAround(pointer), scale);
    if (window == nullptr) {
        window = SDL_CreateWindow("", box.x, box.y, box.w, box.h,
                                  SDL_WINDOW_TOOLTIP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
        if (window == nullptr) {
            return;  // no window for it: the pointer's rest shows nothing, the dialog goes on
        }
    } else {
        SDL_SetWindowSize(window, box.w, box.h);
        SDL_SetWindowPosition(window, box.x, box.y);
    }
    // With no window manager SDL hands the keyboard to every window it shows, a tooltip too;
    // the window that had it takes it straight back, or the dialog would lose its keys when the
    // tooltip goes.
    SDL_Window* const focused = SDL_GetKeyboardFocus();
    SDL_ShowWindow(window);
    if (focused != nullptr && focused != window) {
        SDL_SetWindowInputFocus(focused);
    }
    shownText = text;
    shownPointer = pointer;
    SDL_Surface* target = SDL_GetWindowSurface(window);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        picture.GetData(), picture.GetWidth(), picture.GetHeight(), 32, picture.GetWidth() * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (target != nullptr && source != nullptr) {
        SDL_BlitSurface(source, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(window);
    }
    if (source != nullptr) {
        SDL_FreeSurface(source);
    }
}

void TooltipWindow::Hide() {
    if (window != nullptr) {
        SDL_DestroyWindow(window);
        window = nullptr;
        shownText.clear();
    }
}

}  // namespace moxui::backend
