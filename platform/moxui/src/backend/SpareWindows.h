#pragma once

#include <vector>

struct SDL_Window;

// Internal to libmoxui: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

// Windows of dialogs that have closed, kept hidden for the next dialog instead of destroyed.
// With SDL's Wayland driver (and libdecor) a destroyed window's frame still gets events, and
// the next click or frame after a window was destroyed can end the process inside SDL; a hidden
// window is never freed. The pool is the process's: windows outlive their backend, as SDL's
// display connection does, and a later backend takes them over. Used on Wayland only.
class SpareWindows {
public:
    static SpareWindows& OfProcess();

    SpareWindows() = default;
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
