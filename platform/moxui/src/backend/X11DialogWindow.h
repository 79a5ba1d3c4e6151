#pragma once

struct SDL_Window;

// Internal to libmoxui: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

// Tells the window manager that `window`, not yet shown, is a modal dialog belonging to
// `parent` (may be null): a dialog window type, modal, transient for the parent, and offering
// moving and closing only (no minimise or maximise). Does nothing off X11. (SDL takes its
// window type setting for every window alike, so a dialog's is set here.)
void MarkAsX11DialogWindow(SDL_Window* window, SDL_Window* parent);

// Keeps the process running when SDL's wake-up of a waiting loop reaches a window closed
// meanwhile: SDL sends it from the posting thread over a connection of its own, so it can
// arrive after the window is gone, and Xlib's answer to that error is to end the process.
// Every other error goes on to the handler installed before. Call once the video subsystem is
// up; later calls do nothing. Does nothing off X11.
void IgnoreWakeUpsOfClosedWindows();

}  // namespace moxui::backend

#pragma GCC visibility pop
