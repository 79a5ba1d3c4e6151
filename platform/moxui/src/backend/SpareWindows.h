#pragma once

#include <vector>

struct SDL_Window;

// Internal to libmoxui: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

// Windows of dialogs that have closed, kept hidden for the next dialog instead of destroyed.
// SDL's Wayland driver keeps input focus pointing at a destroyed window, so once a second window
// has closed the next click or key can crash inside SDL; a hidden window is never freed, and
// unmapping it moves the compositor's focus away cleanly. Used on Wayland only.
class SpareWindows {
public:
    SpareWindows() = default;
    ~SpareWindows();
    SpareWindows(const SpareWindows&) = delete;
    SpareWindows& operator=(const SpareWindows&) = delete;

    // A hidden window given back earlier, with its title, size (in SDL's window units) and
    // resizability set anew; null when none is spare.
    SDL_Window* Take(const char* title, int width, int height, bool resizable);
    // Hides `window` and keeps it for a later Take.
    void Give(SDL_Window* window);

    std::size_t Count() const { return windows.size(); }

private:
    std::vector<SDL_Window*> windows;
};

}  // namespace moxui::backend

#pragma GCC visibility pop
