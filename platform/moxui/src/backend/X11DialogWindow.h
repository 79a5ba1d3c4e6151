#pragma once

#include <cstdint>
#include <memory>
#include <optional>

struct SDL_Window;
struct SDL_SysWMmsg;

// Internal to libmoxui: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

// Tells the window manager that `window`, not yet shown, is a modal dialog belonging to
// `parent` (may be null), or else to the foreign X11 window `foreignOwner` (0 for none): a
// dialog window type, modal, transient for its owner, and offering moving, closing and, when
// `resizable`, resizing (no minimise or maximise). Does nothing off X11. (SDL takes its window
// type setting for every window alike, so a dialog's is set here.)
void MarkAsX11DialogWindow(SDL_Window* window, SDL_Window* parent, std::uint64_t foreignOwner = 0,
                           bool resizable = false);

// Keeps the process running when SDL's wake-up of a waiting loop reaches a window closed
// meanwhile (SDL sends it from the posting thread over a connection of its own, so it can
// arrive after the window is gone, and Xlib's answer to that error is to end the process), and
// when a foreign owner window is destroyed while a dialog still speaks of it. Every other error
// goes on to the handler the application had installed. Restore puts the application's handler back
// unless the application replaced ours meanwhile. Call Install once the video subsystem is up,
// Restore when the backend goes. Nothing off X11.
void InstallX11ErrorHandler();
void RestoreX11ErrorHandler();
// Notes the application's error handler before SDL's video subsystem replaces it with its own.
void RememberApplicationX11ErrorHandler();

// A modal dialog's hold on the foreign window it belongs to, for as long as it runs: an
// input-only window over the owner's whole area swallows the pointer input meant for the
// owner, and the owner's destruction, unmapping (other than iconifying) and focus are watched
// through SDL's window manager events. Does nothing off X11, or without an owner.
class X11OwnerHold {
public:
    enum class Event { kNone, kOwnerGone, kOwnerFocused, kOwnerClicked };

    // `dialog` is the dialog's window; `owner` the foreign window's id.
    X11OwnerHold(SDL_Window* dialog, std::uint64_t owner);
    ~X11OwnerHold();
    X11OwnerHold(const X11OwnerHold&) = delete;
    X11OwnerHold& operator=(const X11OwnerHold&) = delete;

    // Whether the owner was there (mapped, not destroyed) when the hold began.
    bool OwnerIsThere() const;
    // What an event of the window manager's (SDL_SYSWMEVENT) means for the hold.
    Event Handle(const SDL_SysWMmsg& message);

    struct PixelRect {
        std::int32_t left, top, width, height;
    };
    // The owner's client area on the screen, in device pixels; empty when it cannot be read.
    static std::optional<PixelRect> OwnerRect(SDL_Window* any, std::uint64_t owner);

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace moxui::backend

#pragma GCC visibility pop
