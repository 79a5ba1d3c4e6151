#include "X11DialogWindow.h"

#include <algorithm>
#include <mutex>
#include <set>

#if defined(MOXUI_HAVE_SDL2)
#include <SDL.h>
#include <SDL_syswm.h>
#if defined(MOXUI_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xproto.h>  // the request codes an error names
#include <X11/Xutil.h>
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

// The window manager functions a dialog offers, in the Motif hints that window managers read:
// moving, closing and, when `resizable`, resizing; never minimising or maximising.
void OfferDialogFunctions(const X11Window& w, bool resizable) {
    constexpr unsigned long kFunctionsGiven = 1UL << 0;
    constexpr unsigned long kResize = 1UL << 1;
    constexpr unsigned long kMove = 1UL << 2;
    constexpr unsigned long kClose = 1UL << 5;
    unsigned long hints[5] = {kFunctionsGiven, kMove | kClose | (resizable ? kResize : 0), 0, 0, 0};
    const Atom motif = XInternAtom(w.display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(w.display, w.window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
}

// ---- the error handler ------------------------------------------------------------------

std::mutex errorMutex;
XErrorHandler applicationHandler = nullptr;
bool applicationHandlerKnown = false;
bool installed = false;
// Windows that may be gone by the time an error about them arrives: foreign owners and the
// input-only windows made over them. Errors about them say only that they went.
std::set<XID> windowsThatMayGo;

int OnXError(Display* display, XErrorEvent* error) {
    XErrorHandler next = nullptr;
    {
        std::lock_guard<std::mutex> lock(errorMutex);
        if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
            return 0;  // a wake-up that found its window closed: nobody is waiting on it
        }
        if ((error->error_code == BadWindow || error->error_code == BadDrawable ||
             error->error_code == BadMatch) &&
            windowsThatMayGo.count(error->resourceid) != 0) {
            return 0;
        }
        next = applicationHandler;
    }
    return next != nullptr ? next(display, error) : 0;
}

void MayGo(XID window, bool may) {
    std::lock_guard<std::mutex> lock(errorMutex);
    if (may) {
        windowsThatMayGo.insert(window);
    } else {
        windowsThatMayGo.erase(window);
    }
}

// The state the window manager keeps on a client window (ICCCM WM_STATE), or -1 for none.
long WmState(Display* display, Window window) {
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long state = -1;
    if (XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && format == 32 && count >= 1) {
        state = reinterpret_cast<long*>(data)[0];
    }
    if (data != nullptr) {
        XFree(data);
    }
    return state;
}

}  // namespace

void RememberApplicationX11ErrorHandler() {
    std::lock_guard<std::mutex> lock(errorMutex);
    if (installed || applicationHandlerKnown) {
        return;
    }
    // Reading the handler means setting one: the one read is put straight back.
    applicationHandler = XSetErrorHandler(nullptr);
    XSetErrorHandler(applicationHandler);
    applicationHandlerKnown = true;
}

void InstallX11ErrorHandler() {
    std::lock_guard<std::mutex> lock(errorMutex);
    if (installed) {
        return;
    }
    // What SDL put in place while its video started is its own safety net for display modes,
    // which this toolkit never changes: errors go on to the application's handler instead.
    const XErrorHandler before = XSetErrorHandler(&OnXError);
    if (!applicationHandlerKnown) {
        applicationHandler = before;
        applicationHandlerKnown = true;
    }
    installed = true;
}

void RestoreX11ErrorHandler() {
    std::lock_guard<std::mutex> lock(errorMutex);
    if (!installed) {
        return;
    }
    const XErrorHandler current = XSetErrorHandler(applicationHandler);
    if (current != &OnXError) {
        // The application installed a handler of its own after ours: it stays.
        XSetErrorHandler(current);
    }
    installed = false;
    applicationHandlerKnown = false;
}

void MarkAsX11DialogWindow(SDL_Window* window, SDL_Window* parent, std::uint64_t foreignOwner,
                           bool resizable) {
    X11Window dialog;
    if (!GetX11Window(window, dialog)) {
        return;
    }
    SetAtomProperty(dialog, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    SetAtomProperty(dialog, "_NET_WM_STATE", "_NET_WM_STATE_MODAL");
    OfferDialogFunctions(dialog, resizable);
    X11Window owner;
    if (GetX11Window(parent, owner)) {
        XSetTransientForHint(dialog.display, dialog.window, owner.window);
    } else if (foreignOwner != 0) {
        XSetTransientForHint(dialog.display, dialog.window, static_cast<Window>(foreignOwner));
    }
    XFlush(dialog.display);
}

struct X11OwnerHold::State {
    Display* display = nullptr;
    Window dialog = 0;
    Window owner = 0;
    Window shield = 0;  // the input-only window over the owner
    bool ownerThere = false;
};

X11OwnerHold::X11OwnerHold(SDL_Window* dialog, std::uint64_t owner)
    : state(std::make_unique<State>()) {
    X11Window window;
    if (owner == 0 || !GetX11Window(dialog, window)) {
        return;
    }
    state->display = window.display;
    state->dialog = window.window;
    state->owner = static_cast<Window>(owner);
    MayGo(state->owner, true);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(state->display, state->owner, &attributes) == 0) {
        return;  // gone already (the error went to OnXError, which let it pass)
    }
    state->ownerThere = attributes.map_state != IsUnmapped;
    // Our own selection on the owner: every client keeps its own, the owner's is untouched.
    XSelectInput(state->display, state->owner,
                 attributes.your_event_mask | StructureNotifyMask | FocusChangeMask);
    XSetWindowAttributes shieldAttributes{};
    constexpr long kPointer =
        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    shieldAttributes.event_mask = kPointer;
    // Crossing events never propagate, and the server refuses them in this mask.
    shieldAttributes.do_not_propagate_mask =
        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask;
    shieldAttributes.override_redirect = True;
    state->shield = XCreateWindow(
        state->display, state->owner, 0, 0, static_cast<unsigned>(std::max(attributes.width, 1)),
        static_cast<unsigned>(std::max(attributes.height, 1)), 0, 0, InputOnly, CopyFromParent,
        CWEventMask | CWDontPropagate | CWOverrideRedirect, &shieldAttributes);
    MayGo(state->shield, true);
    XMapRaised(state->display, state->shield);
    XFlush(state->display);
}

X11OwnerHold::~X11OwnerHold() {
    if (state->display == nullptr) {
        return;
    }
    if (state->shield != 0) {
        XDestroyWindow(state->display, state->shield);
    }
    // Our selection on a window that stays is put back to nothing.
    XSelectInput(state->display, state->owner, NoEventMask);
    // Errors about either window (the owner may have gone) arrive by the sync and pass.
    XSync(state->display, False);
    MayGo(state->shield, false);
    MayGo(state->owner, false);
}

bool X11OwnerHold::OwnerIsThere() const {
    return state->display == nullptr || state->ownerThere;
}

X11OwnerHold::Event X11OwnerHold::Handle(const SDL_SysWMmsg& message) {
    if (state->display == nullptr || message.subsystem != SDL_SYSWM_X11) {
        return Event::kNone;
    }
    const XEvent& event = message.msg.x11.event;
    switch (event.type) {
        case DestroyNotify:
            if (event.xdestroywindow.window == state->owner) {
                state->shield = 0;  // went with its parent
                return Event::kOwnerGone;
            }
            break;
        case UnmapNotify:
            // Iconifying unmaps a window too, and its dialogs go with it: only a window its
            // application withdrew (closed, hid) ends the dialog.
            if (event.xunmap.window == state->owner &&
                WmState(state->display, state->owner) != IconicState) {
                return Event::kOwnerGone;
            }
            break;
        case ConfigureNotify:
            if (event.xconfigure.window == state->owner && state->shield != 0) {
                XResizeWindow(state->display, state->shield,
                              static_cast<unsigned>(std::max(event.xconfigure.width, 1)),
                              static_cast<unsigned>(std::max(event.xconfigure.height, 1)));
            }
            break;
        case FocusIn:
            if (event.xfocus.window == state->owner && event.xfocus.mode == NotifyNormal) {
                return Event::kOwnerFocused;
            }
            break;
        case ButtonPress:
            if (event.xbutton.window == state->shield) {
                return Event::kOwnerClicked;
            }
            break;
        default:
            break;
    }
    return Event::kNone;
}

std::optional<X11OwnerHold::PixelRect> X11OwnerHold::OwnerRect(SDL_Window* any,
                                                               std::uint64_t owner) {
    X11Window window;
    if (owner == 0 || !GetX11Window(any, window)) {
        return std::nullopt;
    }
    const Window id = static_cast<Window>(owner);
    MayGo(id, true);
    XWindowAttributes attributes;
    std::optional<PixelRect> rect;
    Window child = 0;
    int x = 0;
    int y = 0;
    if (XGetWindowAttributes(window.display, id, &attributes) != 0 &&
        XTranslateCoordinates(window.display, id, attributes.root, 0, 0, &x, &y, &child) != 0) {
        rect = PixelRect{x, y, attributes.width, attributes.height};
    }
    XSync(window.display, False);
    MayGo(id, false);
    return rect;
}

#else

void MarkAsX11DialogWindow(SDL_Window*, SDL_Window*, std::uint64_t, bool) {}
void InstallX11ErrorHandler() {}
void RestoreX11ErrorHandler() {}
void RememberApplicationX11ErrorHandler() {}

struct X11OwnerHold::State {};
X11OwnerHold::X11OwnerHold(SDL_Window*, std::uint64_t) : state(std::make_unique<State>()) {}
X11OwnerHold::~X11OwnerHold() = default;
bool X11OwnerHold::OwnerIsThere() const {
    return true;
}
X11OwnerHold::Event X11OwnerHold::Handle(const SDL_SysWMmsg&) {
    return Event::kNone;
}
std::optional<X11OwnerHold::PixelRect> X11OwnerHold::OwnerRect(SDL_Window*, std::uint64_t) {
    return std::nullopt;
}

#endif

}  // namespace moxui::backend
