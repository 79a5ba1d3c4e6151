#include "X11DialogWindow.h"

#include <mutex>

#if defined(MOXUI_HAVE_SDL2)
#include <SDL.h>
#include <SDL_syswm.h>
#if defined(MOXUI_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xproto.h>  // the request codes an error names
#endif
#endif

namespace moxui::backend {

#if defined(MOXUI_HAVE_SDL2) && defined(MOXUI_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

struct X11Window {
    Display* display = nullptr;
    Window window = 0;
};

bool GetX11Window(SDL_Window* window, X11Window& out) {
    if (window == nullptr) {
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    out = {info.info.x11.display, info.info.x11.window};
    return true;
}

void SetAtomProperty(const X11Window& w, const char* property, const char* value) {
    Atom atom = XInternAtom(w.display, value, False);
    XChangeProperty(w.display, w.window, XInternAtom(w.display, property, False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&atom), 1);
}

// The window manager functions a dialog offers, in the Motif hints that window managers read.
void OfferMoveAndCloseOnly(const X11Window& w) {
    constexpr unsigned long kFunctionsGiven = 1UL << 0;
    constexpr unsigned long kMove = 1UL << 2;
    constexpr unsigned long kClose = 1UL << 5;
    unsigned long hints[5] = {kFunctionsGiven, kMove | kClose, 0, 0, 0};
    const Atom motif = XInternAtom(w.display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(w.display, w.window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
}

XErrorHandler handlerBefore = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;  // a wake-up that found its window closed: nobody is waiting on it
    }
    return handlerBefore != nullptr ? handlerBefore(display, error) : 0;
}

}  // namespace

void IgnoreWakeUpsOfClosedWindows() {
    static std::once_flag once;
    std::call_once(once, [] { handlerBefore = XSetErrorHandler(&OnXError); });
}

void MarkAsX11DialogWindow(SDL_Window* window, SDL_Window* parent) {
    X11Window dialog;
    if (!GetX11Window(window, dialog)) {
        return;
    }
    SetAtomProperty(dialog, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    SetAtomProperty(dialog, "_NET_WM_STATE", "_NET_WM_STATE_MODAL");
    OfferMoveAndCloseOnly(dialog);
    X11Window owner;
    if (GetX11Window(parent, owner)) {
        XSetTransientForHint(dialog.display, dialog.window, owner.window);
    }
    XFlush(dialog.display);
}

#else

void MarkAsX11DialogWindow(SDL_Window*, SDL_Window*) {}

void IgnoreWakeUpsOfClosedWindows() {}

#endif

}  // namespace moxui::backend
