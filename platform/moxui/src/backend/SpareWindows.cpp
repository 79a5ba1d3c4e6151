#include "SpareWindows.h"

#include <SDL.h>

namespace moxui::backend {

SpareWindows& SpareWindows::OfProcess() {
    // Never destroyed: its windows must not be either, and SDL may be gone by the time static
    // objects are.
    static auto* pool = new SpareWindows;
    return *pool;
}

SDL_Window* SpareWindows::Take(const char* title, int width, int height, bool resizable) {
    if (windows.empty()) {
        return nullptr;
    }
    SDL_Window* window = windows.back();
    windows.pop_back();
    SDL_SetWindowTitle(window, title);
    // The limits of its last dialog go first, so the new size is not clamped to them.
    SDL_SetWindowMinimumSize(window, 1, 1);
    SDL_SetWindowResizable(window, SDL_TRUE);
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowResizable(window, resizable ? SDL_TRUE : SDL_FALSE);
    return window;
}

void SpareWindows::Give(SDL_Window* window) {
    SDL_HideWindow(window);
    windows.push_back(window);
}

}  // namespace moxui::backend
