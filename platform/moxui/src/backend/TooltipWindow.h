#pragma once

#include <SDL.h>

#include <string>

#include "moxui/render/Palette.h"

// Internal to the window module: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

// Where a tooltip of `width` x `height` goes for a pointer at `pointer` (all in screen device
// pixels): below and right of it, moved left to stay on `screen` and flipped above the
// pointer at its bottom, so no edge cuts it.
SDL_Rect PlaceTooltip(SDL_Point pointer, int width, int height, const SDL_Rect& screen,
                      float scale);

// A tooltip in a window of its own, over everything and never focused: on X11 an
// override-redirect window of the tooltip type (SDL_WINDOW_TOOLTIP). Made when first shown,
// gone when hidden.
class TooltipWindow {
public:
    TooltipWindow() = default;
    ~TooltipWindow();
    TooltipWindow(const TooltipWindow&) = delete;
    TooltipWindow& operator=(const TooltipWindow&) = delete;

    // Shows `text` for a pointer at `pointer` (screen device pixels), on the display that
    // holds the pointer. The same text for the same pointer stays as it is.
    void Show(const std::u16string& text, SDL_Point pointer, const render::Palette& palette,
              float scale);
    void Hide();
    bool IsShown() const { return window != nullptr; }

private:
    SDL_Window* window = nullptr;
    std::u16string shownText;
    SDL_Point shownPointer{0, 0};
};

}  // namespace moxui::backend

#pragma GCC visibility pop
