#include "SdlBackend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#if defined(MOXUI_HAVE_WAYLAND)
#include <wayland-client.h>
#endif

#include "LoopWait.h"
#include "SessionBus.h"
#include "SpareWindows.h"
#include "TooltipWindow.h"
#include "WaylandForeignParent.h"
#include "WaylandShmConnection.h"
#if defined(MOXUI_HAVE_WAYLAND)
#include "WaylandFramePresenter.h"
#include "WaylandTooltipSurface.h"
#endif
#include "X11DialogWindow.h"
#include "XftDpi.h"
#include "accessibility/AccessibilityHooks.h"
#include "moxcore/utility/Error.h"
#include "moxcore/utility/UnicodeString.h"
#include "moxui/accessibility/Accessibility.h"
#include "moxui/backend/CautionAlert.h"
#include "moxui/backend/DisplayScale.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/pictor/SupplierInterface.h"
#include "moxui/render/Renderer.h"
#include "moxui/render/ThemeChoice.h"
#include "moxui/render/WindowFrame.h"
#include "moxui/ui/OS_ForeignWindow.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "moxui/ui/UI_Dialog.h"

namespace moxui::backend {

namespace {

// While a frame observer watches (tests, measurements), the loop wakes at least this often so
// the observer sees frames without events; otherwise it sleeps until an event or the dialog's
// next timer, and an untouched dialog uses no processor time.
constexpr int kObservedWaitMilliseconds = 50;

// How long after a window opens a move that the window manager makes is taken as its placement
// (a frame put around the window) and undone, rather than as the person's own move.
constexpr std::uint32_t kPlacementMilliseconds = 3000;

class WindowSupplier : public pictor::SupplierInterface {
public:
    explicit WindowSupplier(float scale) : scale(scale) {}
    float GetDisplayScale() const override { return scale; }
    std::string GetBackendName() const override { return "window"; }

private:
    float scale;
};

// The scale an X display asks for: the desktop's Xft.dpi setting, else SDL's idea of the main
// screen's resolution. (Off X11, reading Xft.dpi would open an X connection, which on a Wayland
// session starts XWayland for nothing.)
std::optional<float> DisplayScaleOfScreen() {
    if (const std::optional<float> dpi = ReadXftDpi()) {
        return DisplayScale::FromDpi(*dpi);
    }
    float diagonal = 0.0f;
    float horizontal = 0.0f;
    float vertical = 0.0f;
    if (SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) == 0) {
        return DisplayScale::FromDpi(horizontal);
    }
    return std::nullopt;
}

ui::Modifiers ModifiersOf(std::uint16_t mod) {
    unsigned char bits = 0;
    if ((mod & KMOD_SHIFT) != 0) {
        bits |= ui::kModShift;
    }
    if ((mod & (KMOD_CTRL | KMOD_GUI)) != 0) {
        bits |= ui::kModControl;
    }
    if ((mod & KMOD_ALT) != 0) {
        bits |= ui::kModAlt;
    }
    return ui::Modifiers(bits);
}

ui::Key KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return ui::Key::kReturn;
        case SDLK_ESCAPE:
            return ui::Key::kEscape;
        case SDLK_TAB:
            return ui::Key::kTab;
        case SDLK_SPACE:
            return ui::Key::kSpace;
        case SDLK_UP:
            return ui::Key::kUp;
        case SDLK_DOWN:
            return ui::Key::kDown;
        case SDLK_LEFT:
            return ui::Key::kLeft;
        case SDLK_RIGHT:
            return ui::Key::kRight;
        case SDLK_HOME:
            return ui::Key::kHome;
        case SDLK_END:
            return ui::Key::kEnd;
        case SDLK_PAGEUP:
            return ui::Key::kPageUp;
        case SDLK_PAGEDOWN:
            return ui::Key::kPageDown;
        case SDLK_BACKSPACE:
            return ui::Key::kBackspace;
        case SDLK_DELETE:
            return ui::Key::kDelete;
        default:
            return ui::Key::kNone;
    }
}

ui::MouseButton ButtonOf(std::uint8_t button) {
    switch (button) {
        case SDL_BUTTON_MIDDLE:
            return ui::MouseButton::kMiddle;
        case SDL_BUTTON_RIGHT:
            return ui::MouseButton::kRight;
        default:
            return ui::MouseButton::kLeft;
    }
}

[[noreturn]] void FailWithSdl(const std::string& what) {
    moxcore::utility::ThrowError(what + ": " + SDL_GetError());
}

// The foreign window (a host application's) that `dialog` is opened over, 0 for none.
std::uint64_t ForeignOwnerOf(const ui::UI_Dialog& dialog) {
    const auto* archived = dynamic_cast<const ui::UI_ArchivedDialog*>(&dialog);
    const ui::OS_ForeignWindow* owner =
        ui::FindForeignWindow(archived != nullptr ? archived->GetParentNode() : nullptr);
    return owner != nullptr && owner->GetSystem() == ui::OS_ForeignWindow::System::kX11
               ? owner->GetX11Window()
               : 0;
}

// The handle of the Wayland toplevel (another client's) that `dialog` is opened over, empty
// for none.
std::string ForeignHandleOf(const ui::UI_Dialog& dialog) {
    const auto* archived = dynamic_cast<const ui::UI_ArchivedDialog*>(&dialog);
    const ui::OS_ForeignWindow* owner =
        ui::FindForeignWindow(archived != nullptr ? archived->GetParentNode() : nullptr);
    return owner != nullptr && owner->GetSystem() == ui::OS_ForeignWindow::System::kWayland
               ? owner->GetWaylandHandle()
               : std::string();
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool SomeDisplayIsNamed() {
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("SDL_VIDEODRIVER");
}

// Picks SDL's video driver from the session before SDL starts: a Wayland session's
// compositor natively (X11 after it, should the compositor not answer), else the X display.
// SDL_VIDEODRIVER, when set, stands: SDL reads it over any hint set here. Returns whether the
// X11 driver may be the one SDL starts, the Xlib calls before it depend on that.
bool ChooseVideoDriver() {
    if (IsSet("SDL_VIDEODRIVER")) {
        return std::string(std::getenv("SDL_VIDEODRIVER")).find("x11") != std::string::npos;
    }
    // Over an empty SDL_VIDEODRIVER too, which SDL would read as no choice and try X11 first.
    if (IsSet("WAYLAND_DISPLAY")) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, IsSet("DISPLAY") ? "wayland,x11" : "wayland",
                                SDL_HINT_OVERRIDE);
        return IsSet("DISPLAY");
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    return true;
}

// What a Wayland session's backend learns from a hidden window before its first dialog: the
// device pixels to one of SDL's window units (the buffer scale SDL gives a window of the
// session's outputs, their highest), and the compositor's objects its frames are drawn with.
// The window is a spare one, else one made and kept in `spares` for the first dialog.
struct WaylandSession {
    float pixelsPerPoint = 1.0f;
    std::unique_ptr<WaylandShmConnection> shm;  // null: frames go through SDL's renderer
};
WaylandSession ProbeWaylandSession(SpareWindows& spares) {
    constexpr int kProbe = 100;
    SDL_Window* probe = spares.Take("", kProbe, kProbe, true);
    if (probe == nullptr) {
        probe =
            SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kProbe, kProbe,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    }
    WaylandSession session;
    if (probe == nullptr) {
        return session;
    }
    int points = 0;
    int pixels = 0;
    SDL_GetWindowSize(probe, &points, nullptr);
    SDL_GetWindowSizeInPixels(probe, &pixels, nullptr);
    if (points > 0 && pixels > 0) {
        session.pixelsPerPoint = static_cast<float>(pixels) / static_cast<float>(points);
    }
    session.shm = WaylandShmConnection::Open(probe);
    spares.Give(probe);
    return session;
}

// Whether SDL tries Wayland's driver first: the session is a Wayland one.
bool WaylandComesFirst() {
    if (IsSet("SDL_VIDEODRIVER")) {
        return std::string(std::getenv("SDL_VIDEODRIVER")).starts_with("wayland");
    }
    return IsSet("WAYLAND_DISPLAY");
}

bool VideoDriverIsX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string(driver) == "x11";
}

}  // namespace

// One dialog's window for the length of its modal run: it turns SDL's events into the
// dialog's event calls and paints a frame after each batch of them.
//
// The dialog lives in toolkit units; the window is drawn in device pixels, `scale` of them to a
// unit. SDL places and sizes a window, and reports the pointer, in its own window units: device
// pixels on X11, the compositor's logical points on Wayland, `pixelsPerPoint` pixels each (the
// output's buffer scale). Every rectangle and point crosses between them here and nowhere else. The
// dialog's structure rectangle is the client area's: a window manager's frame lies outside it, and
// a placement that the window manager shifts to make room for its frame is undone, so a rectangle
// saved from a window comes back exactly where it was.
class SdlBackend::ModalWindow {
public:
    // `parent` is the window of the dialog running already, if any; `foreignOwner` the host
    // application's window the dialog belongs to (0 for none); `keyMods` the backend's record
    // of the modifiers held. `x11` says whether SDL's driver is X11: the calls about window
    // managers' ways are for it alone. `spares`, when given, lends the window and takes it back
    // hidden afterwards. `shm`, when given, is what a Wayland window's frames are drawn with.
    ModalWindow(ui::UI_Dialog& dialog, SDL_Window* parent, std::uint64_t foreignOwner, float scale,
                float pixelsPerPoint, std::uint16_t& keyMods, bool x11, SpareWindows* spares,
                WaylandShmConnection* shm)
        : dialog(dialog),
          scale(scale),
          windowScale(scale / pixelsPerPoint),
          x11(x11),
          parent(parent),
          spares(spares),
          keyMods(keyMods),
          foreignOwner(foreignOwner) {
        moxcore::geom::Rect32 rect = dialog.UI_GetGlobalStructureRect();
        const std::string title = moxcore::utility::UTF16to8(dialog.UI_GetTitle());
        // An alert is a dialog to the window manager: no minimise or maximise, kept over the
        // window it belongs to; so is every dialog over a host application's window. Other
        // dialogs are resizable windows.
        const bool alert = dynamic_cast<const CautionAlert*>(&dialog) != nullptr;
        const std::string foreignHandle =
            !x11 && parent == nullptr ? ForeignHandleOf(dialog) : std::string();
        const bool markAsDialog = alert || foreignOwner != 0 || !foreignHandle.empty();
        const int width = std::max(ToDevice(rect.width), 1);
        const int height = std::max(ToDevice(rect.height), 1);
        window = spares != nullptr ? spares->Take(title.c_str(), width, height, !alert) : nullptr;
        const bool hidden = markAsDialog || window != nullptr;
        if (window == nullptr) {
            window = SDL_CreateWindow(
                title.c_str(), ToDevice(rect.left), ToDevice(rect.top), width, height,
                (alert ? 0 : SDL_WINDOW_RESIZABLE) | (markAsDialog ? SDL_WINDOW_HIDDEN : 0) |
                    (x11 ? 0 : SDL_WINDOW_ALLOW_HIGHDPI));
        }
        if (window == nullptr) {
            FailWithSdl("cannot open a window for the dialog");
        }
        ApplyMinimumSize();
        if (parent != nullptr && x11) {
            SDL_SetWindowModalFor(window, parent);
        } else if (parent == nullptr && foreignOwner != 0) {
            hold = std::make_unique<X11OwnerHold>(window, foreignOwner);
            if (dialog.UI_IsCentredOverOwner()) {
                rect = CentreOverOwner(rect);
            }
        }
        if (hidden) {
            // Marked before it maps, so the window manager manages it as a dialog from the
            // start.
            if (x11) {
                MarkAsX11DialogWindow(window, parent, parent == nullptr ? foreignOwner : 0, !alert);
            }
            SDL_ShowWindow(window);
        }
        if (parent != nullptr && !x11) {
            // SDL gives a Wayland window its parent only once it has a role, that is once it
            // is shown; it is still unmapped until its first frame, so the compositor places it
            // as its parent's child.
            SDL_SetWindowModalFor(window, parent);
        } else if (!foreignHandle.empty()) {
            // The host's toplevel, by the handle it exported, in the same way.
            foreignParent = std::make_unique<WaylandForeignParent>(window, foreignHandle);
        }
        // A window that cannot be drawn would leave the caller waiting on nothing visible: the
        // run fails at once instead.
        if (!x11) {
            // SDL's window surface on Wayland has a pixel to a point, which the compositor
            // scales up: frames go to the window's surface as buffers of the output's pixels,
            // or where that cannot be, through a renderer, whose output has them too.
#if defined(MOXUI_HAVE_WAYLAND)
            if (shm != nullptr) {
                shmFrames = WaylandFramePresenter::For(window, *shm);
            }
            if (!shmFrames)
#endif
            {
                renderer = SDL_GetRenderer(window);
                if (renderer == nullptr) {
                    renderer = SDL_CreateRenderer(window, -1, 0);
                }
            }
        }
        if (x11 ? SDL_GetWindowSurface(window) == nullptr : !DrawsOnWayland()) {
            const std::string reason = SDL_GetError();
            hold.reset();
            if (spares != nullptr) {
                spares->Give(window);
            } else {
                SDL_DestroyWindow(window);
            }
            moxcore::utility::ThrowError("cannot draw the dialog's window: " + reason);
        }
        if (hold && !hold->OwnerIsThere()) {
            // The host's window went before its dialog could show: nobody is left to answer it.
            dialog.DefaultCloseCancel();
        }
        // A modal dialog takes the keyboard as it opens, so a person can type at once without
        // clicking it first (and without a window manager to hand the focus over).
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
        shown = rect;
        placement = SDL_Point{ToDevice(rect.left), ToDevice(rect.top)};
        placementDeadline = SDL_GetTicks() + kPlacementMilliseconds;
        displayFd = DisplayConnectionOf(window);
        if (x11) {
            tooltipWindow = std::make_unique<TooltipWindow>();
        }
        dialog.UI_SetTooltipInOwnWindow(x11 || TooltipSurface() != nullptr);
        accessibility::WindowOpened(dialog);
    }
    ~ModalWindow() {
        // The dialog's timers not run go back to it, off the backend's queue.
        dialog.UI_GetTimers().UseQueue(nullptr);
        accessibility::WindowClosed(dialog);
        tooltipWindow.reset();
        dialog.UI_SetTooltipInOwnWindow(false);
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        if (spares != nullptr) {
            spares->Give(window);
        } else {
            SDL_DestroyWindow(window);
        }
#if defined(MOXUI_HAVE_WAYLAND)
        // Its buffers go once the hidden window holds none of them.
        shmFrames.reset();
#endif
        if (parent != nullptr && !x11) {
            // A Wayland compositor may leave no window focused when a child goes: the dialog
            // under it takes the keyboard back (an X window manager does this itself).
            SDL_RaiseWindow(parent);
            SDL_SetWindowInputFocus(parent);
        }
    }
    ModalWindow(const ModalWindow&) = delete;
    ModalWindow& operator=(const ModalWindow&) = delete;

    SDL_Window* GetWindow() const { return window; }
    std::uint64_t GetForeignOwner() const { return foreignOwner; }
    ui::UI_Dialog& GetDialog() const { return dialog; }
    // The hold on the foreign owner: only the outermost window over it has one.
    X11OwnerHold* GetOwnerHold() const { return hold.get(); }
    std::uint32_t GetID() const { return SDL_GetWindowID(window); }

    // The window's client area in toolkit units.
    moxcore::geom::Rect32 GetClientRect() const {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (!x11) {
            // A Wayland client never learns where its window is: the dialog keeps the place it
            // was given, so a place saved from it stays what it was.
            const moxcore::geom::Rect32 rect = dialog.UI_GetGlobalStructureRect();
            return {rect.left, rect.top, ToLogical(w), ToLogical(h)};
        }
        SDL_GetWindowPosition(window, &x, &y);
        return {ToLogical(x), ToLogical(y), ToLogical(w), ToLogical(h)};
    }

    // Where the window manager's events go (those about a foreign owner): the backend's, which
    // knows every running window.
    void SetOwnerEventHandler(std::function<void(const SDL_SysWMmsg&)> handler) {
        ownerEvents = std::move(handler);
    }
    void HandleOwnerEvent(X11OwnerHold::Event what) {
        switch (what) {
            case X11OwnerHold::Event::kOwnerFocused:
            case X11OwnerHold::Event::kOwnerClicked:
                OwnerTouched();
                break;
            default:
                break;
        }
    }

    // ---- a dialog the application's loop drives (OpenModeless) ----
    // Whether a pass is due now: the dialog closed, a task is ready, a frame is to be shown,
    // or SDL holds an event (read from the display already, so the descriptor stays quiet).
    bool HasWork(const TaskQueue& tasks) {
        if (!dialog.IsOpen() || dialog.UI_IsDamaged() ||
            tasks.NextDeadline() <= TaskQueue::Clock::now()) {
            return true;
        }
        const auto timer = dialog.UI_GetTimers().TimeUntilNext(dialog.UI_Now());
        if (timer && *timer <= std::chrono::steady_clock::duration::zero()) {
            return true;
        }
        SDL_PumpEvents();
        return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
    }
    // How long the application's loop may wait before the next pass, -1 for no limit.
    int ModelessTimeout(bool observed, const TaskQueue& tasks) const {
        return WaitTimeout(observed, tasks).value_or(-1);
    }
    int GetDisplayFd() const { return displayFd; }
    // One pass, as Run makes between two waits; false once the dialog has closed.
    bool Pump(const FrameObserver& observer, TaskQueue& tasks) {
        if (!textInput) {
            SDL_StartTextInput();
            textInput = true;
            dialog.UI_Invalidate();  // its first frame
            // One queue of timers for the backend and the windows it runs.
            dialog.UI_GetTimers().UseQueue(&tasks.GetTimers());
        }
        // What a task changes on screen damages the window itself (UI_Invalidate).
        tasks.RunReady();
        if (!dialog.IsOpen()) {
            return false;
        }
        FollowDialogRect();
        SDL_Event event;
        while (dialog.IsOpen() && SDL_PollEvent(&event) != 0) {
            Handle(event);
            if (MayShow(event)) {
                dialog.UI_Invalidate();
            }
        }
        if (dialog.IsOpen()) {
            dialog.UI_RunDueTimers();
        }
        if (!dialog.IsOpen()) {
            return false;
        }
        FollowDialogRect();
        if (const auto damage = dialog.UI_TakeDamage()) {
            Present(*damage);
            if (observer) {
                observer(dialog, ++modelessFrames);
                dialog.UI_Invalidate();
            }
        }
        return dialog.IsOpen();
    }

    // Paints only while the dialog is damaged. Input and work of the accessibility bridge may
    // change anything, so each damages the whole dialog; a task or a timer damages what it
    // changes through UI_Invalidate (the rows a background listing appended, a button it
    // enabled, a tooltip shown). An untouched dialog is never painted again.
    void Run(const FrameObserver& observer, TaskQueue& tasks) {
        SDL_StartTextInput();
        std::int32_t frames = 0;
        dialog.UI_Invalidate();  // its first frame
        // One queue of timers for the backend and the windows it runs.
        dialog.UI_GetTimers().UseQueue(&tasks.GetTimers());
        while (dialog.IsOpen()) {
            // What a task changes on screen damages the window itself (UI_Invalidate).
            tasks.RunReady();
            if (!dialog.IsOpen()) {
                break;
            }
            FollowDialogRect();
            if (const auto damage = dialog.UI_TakeDamage()) {
                Present(*damage);
                if (observer) {
                    observer(dialog, ++frames);
                    // What the observer did may show; it sees a frame again after the next
                    // batch of events or the next wait.
                    dialog.UI_Invalidate();
                }
            }
            if (!dialog.IsOpen()) {
                break;
            }
            SDL_Event event;
            if (!WaitForEvent(event, observer != nullptr, tasks)) {
                dialog.UI_RunDueTimers();
                if (TakeBridgeWork()) {
                    dialog.UI_Invalidate();
                }
                continue;
            }
            bool damaged = TakeBridgeWork();
            do {
                Handle(event);
                damaged = MayShow(event) || damaged;
            } while (dialog.IsOpen() && SDL_PollEvent(&event) != 0);
            dialog.UI_RunDueTimers();
            if (damaged) {
                dialog.UI_Invalidate();
            }
        }
    }

private:
    // Toolkit units to SDL's window units and back.
    std::int32_t ToDevice(std::int32_t units) const {
        return moxcore::geom::RoundToInt32(static_cast<double>(units) * windowScale);
    }
    std::int32_t ToLogical(std::int32_t pixels) const {
        return moxcore::geom::RoundToInt32(static_cast<double>(pixels) / windowScale);
    }
    float ToLogical(float pixels) const { return pixels / windowScale; }

    // Waits for the next event, no longer than until the dialog's next timer or the task
    // queue's next deadline is due (and kObservedWaitMilliseconds while observed); a posted
    // task wakes it with an event of its own. False when the wait ended without an event.
    bool WaitForEvent(SDL_Event& event, bool observed, const TaskQueue& tasks) {
        std::optional<int> timeout = WaitTimeout(observed, tasks);
        if (displayFd < 0) {
            // No display descriptor to wait on (another video driver): SDL's events are
            // looked for at a short interval.
            timeout = std::min(timeout.value_or(kNoDescriptorWaitMilliseconds),
                               kNoDescriptorWaitMilliseconds);
        }
        return WaitWithHost(event, timeout);
    }

    // Whether handling `event` may have changed anything the dialog shows, so that all of it is
    // painted again: any event of the display may (input, a window event), but for a move of
    // the pointer with no button held, which damages what it changes (the hover, see
    // OS_Window); a wake-up for posted tasks (an event type of our own) does not, as the tasks
    // damage what they change.
    static bool MayShow(const SDL_Event& event) {
        if (event.type == SDL_MOUSEMOTION && event.motion.state == 0) {
            return false;
        }
        return event.type < SDL_USEREVENT;
    }

    // Whether the last wait ran work of the accessibility bridge: a client's call may have
    // changed what the window shows.
    bool TakeBridgeWork() { return std::exchange(bridgeWork, false); }

    // How long the loop may sleep: until the dialog's next timer or the task queue's next
    // deadline, no longer than kObservedWaitMilliseconds while observed; empty for no limit.
    std::optional<int> WaitTimeout(bool observed, const TaskQueue& tasks) const {
        std::optional<std::chrono::steady_clock::duration> until =
            dialog.UI_GetTimers().TimeUntilNext(dialog.UI_Now());
        const auto next = tasks.NextDeadline();
        if (next != TaskQueue::Clock::time_point::max()) {
            const auto left =
                std::max(next - TaskQueue::Clock::now(), TaskQueue::Clock::duration{});
            until = until ? std::min(*until, left) : left;
        }
        std::optional<int> timeout;
        if (until) {
            // Rounded up, so the loop does not wake a moment early and spin until it is due.
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*until).count();
            timeout = static_cast<int>(std::min<long long>(ms, 24 * 3600 * 1000));
        }
        if (observed) {
            timeout =
                std::min(timeout.value_or(kObservedWaitMilliseconds), kObservedWaitMilliseconds);
        }
        return timeout;
    }

    // SDL cannot wait on anything but the display, so the loop waits on the display
    // connection together with GLib's default main context (the host application's sources,
    // when it runs on GLib as Qt and GTK do, and the accessibility bridge's D-Bus connection)
    // and the host's loop hook (SDL has read what the display sent when it found no event
    // queued), and takes the event afterwards. The host's repaints and timers run in that
    // wait. A task posted from another thread wakes it.
    bool WaitWithHost(SDL_Event& event, std::optional<int> timeout) {
        if (SDL_PollEvent(&event) != 0) {
            NoteGlibWork(WaitForDisplayAndHost(-1, 0));
            return true;
        }
        NoteGlibWork(WaitForDisplayAndHost(displayFd, timeout));
        return SDL_PollEvent(&event) != 0;
    }
    // What GLib ran may have been the bridge's, which can change what the dialog shows; the
    // host's own sources (its repaints, its timers) never do, so without a bridge the dialog
    // is not painted again for them.
    void NoteGlibWork(bool dispatched) {
        bridgeWork = (dispatched && accessibility::IsBridgeRunning()) || bridgeWork;
    }

    // Keeps the dialog over what it holds off: the owner's focus goes to the dialog, a click
    // on the owner brings the dialog up.
    void OwnerTouched() {
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
    }

    // Where a dialog opens that is to be centred over its foreign owner: over the owner's
    // client area when it can be read, kept on the screen, the size unchanged.
    moxcore::geom::Rect32 CentreOverOwner(moxcore::geom::Rect32 rect) {
        const auto owner = X11OwnerHold::OwnerRect(window, foreignOwner);
        if (!owner) {
            return rect;
        }
        const std::int32_t width = std::max(ToDevice(rect.width), 1);
        const std::int32_t height = std::max(ToDevice(rect.height), 1);
        std::int32_t x = owner->left + (owner->width - width) / 2;
        std::int32_t y = owner->top + (owner->height - height) / 2;
        SDL_Rect screen;
        const int index = SDL_GetWindowDisplayIndex(window);
        if (SDL_GetDisplayBounds(index >= 0 ? index : 0, &screen) == 0) {
            x = std::max(screen.x, std::min(x, screen.x + screen.w - width));
            y = std::max(screen.y, std::min(y, screen.y + screen.h - height));
        }
        SDL_SetWindowPosition(window, x, y);
        rect.left = ToLogical(x);
        rect.top = ToLogical(y);
        dialog.UI_SetGlobalStructureRect(rect);
        return rect;
    }

    // The descriptor of the X connection or of the Wayland compositor's, or -1 (another video
    // driver): then the wait polls for SDL's events at a short interval.
    static int DisplayConnectionOf(SDL_Window* window) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) {
            return -1;
        }
#if defined(MOXUI_HAVE_X11)
        if (info.subsystem == SDL_SYSWM_X11) {
            return ConnectionNumber(info.info.x11.display);
        }
#endif
#if defined(MOXUI_HAVE_WAYLAND)
        if (info.subsystem == SDL_SYSWM_WAYLAND) {
            return wl_display_get_fd(info.info.wl.display);
        }
#endif
        return -1;
    }

    void ApplyMinimumSize() {
        const moxcore::geom::PointT<std::int32_t> minimum = dialog.UI_GetMinimumSize();
        if (minimum.x > 0 || minimum.y > 0) {
            SDL_SetWindowMinimumSize(window, std::max(ToDevice(minimum.x), 1),
                                     std::max(ToDevice(minimum.y), 1));
        }
    }

    // A rectangle the dialog set on itself (its sizing, a relayout) moves the real window.
    void FollowDialogRect() {
        const moxcore::geom::Rect32 rect = dialog.UI_GetGlobalStructureRect();
        if (rect == shown) {
            return;
        }
        if (x11 && (rect.left != shown.left || rect.top != shown.top)) {
            SDL_SetWindowPosition(window, ToDevice(rect.left), ToDevice(rect.top));
            placement = SDL_Point{ToDevice(rect.left), ToDevice(rect.top)};
            placementDeadline = SDL_GetTicks() + kPlacementMilliseconds;
        }
        if (rect.width != shown.width || rect.height != shown.height) {
            SDL_SetWindowSize(window, std::max(ToDevice(rect.width), 1),
                              std::max(ToDevice(rect.height), 1));
        }
        shown = rect;
    }

    // Paints the damaged part of the kept frame again (WindowFrame) and shows the frame.
    void Present(const moxcore::geom::RectF& damage) {
#if defined(MOXUI_HAVE_WAYLAND)
        if (shmFrames) {
            // The tooltip's surface first: its change shows with the dialog's frame.
            PresentTooltipSurface();
            shmFrames->Present(painted.Paint(dialog, scale, damage),
                               dialog.UI_GetPalette().windowBackground);
            shownFirstFrame = true;
            return;
        }
#endif
        if (renderer != nullptr) {
            PresentThroughRenderer(damage);
            return;
        }
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (target == nullptr) {
            return;  // the window is being torn down or resized; the next frame paints it
        }
        render::Bitmap& frame = painted.Paint(dialog, scale, damage);
        SDL_Surface* source =
            SDL_CreateRGBSurfaceWithFormatFrom(frame.GetData(), frame.GetWidth(), frame.GetHeight(),
                                               32, frame.GetWidth() * 4, SDL_PIXELFORMAT_ARGB8888);
        if (source == nullptr) {
            return;
        }
        const render::Color background = dialog.UI_GetPalette().windowBackground;
        SDL_FillRect(target, nullptr,
                     SDL_MapRGB(target->format, render::RedOf(background),
                                render::GreenOf(background), render::BlueOf(background)));
        SDL_BlitSurface(source, nullptr, target, nullptr);
        SDL_FreeSurface(source);
        SDL_UpdateWindowSurface(window);
        if (!shownFirstFrame) {
            // The window manager's framing move may come at any time before the first frame is
            // up: the time in which it is taken back runs from that frame, so a slow first
            // frame (a loaded machine) does not use it up.
            shownFirstFrame = true;
            placementDeadline = SDL_GetTicks() + kPlacementMilliseconds;
        }
        PresentTooltip();
    }

    // The dialog's tooltip in its window of its own, on X11, where the window's place on the
    // screen is known; elsewhere the renderer draws it inside the dialog.
    void PresentTooltip() {
        const auto& tooltip = dialog.UI_GetTooltip();
        if (!tooltipWindow || !tooltip) {
            if (tooltipWindow) {
                tooltipWindow->Hide();
            }
            return;
        }
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        const SDL_Point pointer{x + static_cast<int>(std::lround(tooltip->pointer.x * scale)),
                                y + static_cast<int>(std::lround(tooltip->pointer.y * scale))};
        tooltipWindow->Show(tooltip->text, pointer, dialog.UI_GetPalette(), scale);
    }

    // Whether frames have a way to a Wayland window: its own buffers or SDL's renderer.
    bool DrawsOnWayland() const {
#if defined(MOXUI_HAVE_WAYLAND)
        if (shmFrames) {
            return true;
        }
#endif
        return renderer != nullptr;
    }

#if defined(MOXUI_HAVE_WAYLAND)
    WaylandTooltipSurface* TooltipSurface() const {
        return shmFrames ? shmFrames->Tooltip() : nullptr;
    }
    // The dialog's tooltip on Wayland, in a surface of its own over the dialog's.
    void PresentTooltipSurface() {
        WaylandTooltipSurface* surface = TooltipSurface();
        const auto& tooltip = dialog.UI_GetTooltip();
        if (surface == nullptr) {
            return;
        }
        if (!tooltip) {
            surface->Hide();
            return;
        }
        const SDL_Point pointer{static_cast<int>(std::lround(tooltip->pointer.x * scale)),
                                static_cast<int>(std::lround(tooltip->pointer.y * scale))};
        surface->Show(tooltip->text, pointer, dialog.UI_GetPalette(), scale,
                      std::max(1, static_cast<int>(std::lround(scale / windowScale))));
    }
#else
    static constexpr void* TooltipSurface() { return nullptr; }
#endif

    void PresentThroughRenderer(const moxcore::geom::RectF& damage) {
        const render::Bitmap& frame = painted.Paint(dialog, scale, damage);
        if (texture == nullptr || textureSize.x != frame.GetWidth() ||
            textureSize.y != frame.GetHeight()) {
            if (texture != nullptr) {
                SDL_DestroyTexture(texture);
            }
            texture =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  frame.GetWidth(), frame.GetHeight());
            textureSize = {frame.GetWidth(), frame.GetHeight()};
            if (texture == nullptr) {
                return;
            }
        }
        SDL_UpdateTexture(texture, nullptr, frame.GetData(), frame.GetWidth() * 4);
        const render::Color background = dialog.UI_GetPalette().windowBackground;
        SDL_SetRenderDrawColor(renderer, render::RedOf(background), render::GreenOf(background),
                               render::BlueOf(background), 0xFF);
        SDL_RenderClear(renderer);
        // Drawn pixel for pixel: the renderer's coordinates are the output's pixels.
        const SDL_Rect where{0, 0, frame.GetWidth(), frame.GetHeight()};
        SDL_RenderCopy(renderer, texture, nullptr, &where);
        SDL_RenderPresent(renderer);
    }

    // A move soon after the window was placed that lands elsewhere than asked is the window
    // manager's: it put the frame where the client area should be. Moving the window again
    // (SDL allows for the frame now that it knows it) puts the client area back; the dialog's
    // rectangle is left as asked. Returns whether the move was such a correction.
    bool UndoFramePlacement(std::int32_t x, std::int32_t y) {
        if (!x11 || !placement ||
            (shownFirstFrame && SDL_TICKS_PASSED(SDL_GetTicks(), placementDeadline))) {
            placement.reset();
            return false;
        }
        if (x == placement->x && y == placement->y) {
            return true;  // where it was asked to be: nothing to take over
        }
        // Only a shift by the frame's own size is the window manager's; any other move is
        // the person's, and stands.
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        const bool framed = SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
                            (top != 0 || left != 0);
        if (!framed || x - placement->x != left || y - placement->y != top ||
            corrections >= kMaxCorrections) {
            placement.reset();
            return false;
        }
        ++corrections;
        SDL_SetWindowPosition(window, placement->x, placement->y);
        return true;
    }

    bool IsMine(std::uint32_t windowID) const {
        return windowID == GetID();
    }

    void Handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                dialog.DefaultCloseCancel();
                break;
            case SDL_SYSWMEVENT:
                if (ownerEvents) {
                    ownerEvents(*event.syswm.msg);
                }
                break;
            case SDL_WINDOWEVENT:
                if (IsMine(event.window.windowID)) {
                    HandleWindowEvent(event.window);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (IsMine(event.button.windowID)) {
                    HandleButton(event.button);
                }
                break;
            case SDL_MOUSEMOTION:
                if (IsMine(event.motion.windowID)) {
                    HandleMotion(event.motion);
                }
                break;
            case SDL_TEXTEDITING:
                if (IsMine(event.edit.windowID)) {
                    HandleComposition(event.edit);
                }
                break;
            case SDL_MOUSEWHEEL:
                if (IsMine(event.wheel.windowID)) {
                    HandleWheel(event.wheel);
                }
                break;
            case SDL_KEYDOWN:
                keyMods = event.key.keysym.mod;
                if (IsMine(event.key.windowID)) {
                    HandleKey(event.key);
                }
                break;
            case SDL_KEYUP:
                keyMods = event.key.keysym.mod;
                break;
            case SDL_TEXTINPUT:
                if (IsMine(event.text.windowID)) {
                    HandleText(event.text.text);
                }
                break;
            default:
                break;
        }
    }

    void HandleWindowEvent(const SDL_WindowEvent& event) {
        moxcore::geom::Rect32 rect = dialog.UI_GetGlobalStructureRect();
        switch (event.event) {
            case SDL_WINDOWEVENT_CLOSE:
                dialog.DefaultCloseCancel();
                break;
            case SDL_WINDOWEVENT_LEAVE:
                dialog.UI_DispatchMouseLeft();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                const moxcore::geom::PointT<std::int32_t> size =
                    dialog.UI_ClampToMinimumSize({ToLogical(event.data1), ToLogical(event.data2)});
                rect.width = size.x;
                rect.height = size.y;
                // Below the minimum (no window manager to hold it there) the window is sized
                // back up on the next pass: it is recorded at the size it has.
                shown = rect;
                shown.width = ToLogical(event.data1);
                shown.height = ToLogical(event.data2);
                dialog.UI_SetGlobalStructureRect(rect);  // lays the dialog out anew
                break;
            }
            case SDL_WINDOWEVENT_MOVED:
                // Off X11 the position reported is no place on the screen (Wayland's is always
                // 0,0): the dialog's own stays.
                if (!x11 || UndoFramePlacement(event.data1, event.data2)) {
                    break;
                }
                rect.left = ToLogical(event.data1);
                rect.top = ToLogical(event.data2);
                shown = rect;
                dialog.UI_SetGlobalStructureRect(rect);
                break;
            default:
                break;
        }
    }

    void HandleButton(const SDL_MouseButtonEvent& event) {
        ui::MouseEvent mouse;
        mouse.where = {ToLogical(static_cast<float>(event.x)),
                       ToLogical(static_cast<float>(event.y))};
        mouse.modifiers = ModifiersOf(keyMods);
        mouse.button = ButtonOf(event.button);
        mouse.clickCount = std::max<std::int32_t>(1, event.clicks);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            dialog.UI_DispatchMouseDown(mouse);
        } else {
            dialog.UI_DispatchMouseUp(mouse);
        }
    }

    void HandleWheel(const SDL_MouseWheelEvent& event) {
        ui::MouseEvent mouse;
        mouse.where = {ToLogical(static_cast<float>(event.mouseX)),
                       ToLogical(static_cast<float>(event.mouseY))};
        mouse.modifiers = ModifiersOf(keyMods);
        mouse.clickCount = 0;
        const float flip = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        mouse.wheelDelta = event.preciseY * flip;
        // SDL's x grows to the right; ours, as y, towards the content's start.
        mouse.wheelDeltaX = -event.preciseX * flip;
        if (mouse.wheelDelta != 0.0f || mouse.wheelDeltaX != 0.0f) {
            dialog.UI_DispatchMouseWheel(mouse);
        }
    }

    void HandleMotion(const SDL_MouseMotionEvent& event) {
        ui::MouseEvent mouse;
        mouse.where = {ToLogical(static_cast<float>(event.x)),
                       ToLogical(static_cast<float>(event.y))};
        mouse.modifiers = ModifiersOf(keyMods);
        mouse.clickCount = 0;
        mouse.buttonHeld = (event.state & SDL_BUTTON_LMASK) != 0;
        dialog.UI_DispatchMouseMoved(mouse);
    }

    void HandleComposition(const SDL_TextEditingEvent& event) {
        ui::TextCompositionEvent composition;
        composition.text = moxcore::utility::UTF8to16(event.text);
        // SDL counts the cursor in characters; ours is in UTF-16 code units.
        std::size_t units = 0;
        for (std::int32_t n = 0; n < event.start && units < composition.text.size(); ++n) {
            const char16_t c = composition.text[units];
            units += c >= 0xD800 && c < 0xDC00 ? 2 : 1;
        }
        composition.cursor = static_cast<std::int32_t>(std::min(units, composition.text.size()));
        dialog.UI_DispatchTextComposition(composition);
    }

    void HandleKey(const SDL_KeyboardEvent& event) {
        ui::KeyEvent key;
        key.key = KeyOf(event.keysym.sym);
        // The key's own: when the loop is behind, the state now may already have let go of the
        // Ctrl that was held for this key.
        key.modifiers = ModifiersOf(event.keysym.mod);
        if (key.key == ui::Key::kNone) {
            // Letters arrive as text input; with Ctrl or Alt they are shortcuts (Ctrl+A, Ctrl+C),
            // which give no text, so they come as the key's letter.
            const SDL_Keycode sym = event.keysym.sym;
            if (!key.modifiers.Any(ui::kModControl | ui::kModAlt) || sym < SDLK_SPACE ||
                sym > SDLK_z) {
                return;
            }
            key.key = ui::Key::kCharacter;
            key.character = static_cast<char16_t>(sym);
        }
        dialog.UI_DispatchKeyDown(key);
    }

    void HandleText(const char* utf8) {
        if (ModifiersOf(keyMods).Any(ui::kModControl | ui::kModAlt)) {
            return;  // a shortcut, not typing
        }
        // A space is text too, after its Space key: a name being typed takes it, and a control
        // that took the key already ignores it.
        for (const char16_t c : moxcore::utility::UTF8to16(utf8)) {
            if (c < 0x20 || !dialog.IsOpen()) {
                continue;
            }
            ui::KeyEvent key;
            key.key = ui::Key::kCharacter;
            key.character = c;
            dialog.UI_DispatchKeyDown(key);
        }
    }

    static constexpr int kMaxCorrections = 2;
    static constexpr int kNoDescriptorWaitMilliseconds = 10;

    ui::UI_Dialog& dialog;
    float scale;
    float windowScale;  // SDL's window units to a toolkit unit
    bool x11;
    SDL_Window* parent;    // the window of the dialog this one runs over, if any
    SpareWindows* spares;  // where the window goes back to, null when it is destroyed
    SDL_Window* window = nullptr;
    // What frames are drawn with on Wayland (null on X11, where they go to the window surface).
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Point textureSize{0, 0};
#if defined(MOXUI_HAVE_WAYLAND)
    // What frames are drawn with on Wayland where the compositor's shared memory is at hand.
    std::unique_ptr<WaylandFramePresenter> shmFrames;
#endif
    moxcore::geom::Rect32 shown;  // the rectangle the real window has, as far as we know
    // Where the client area was last asked to be, in device pixels, while a window manager's
    // move may still follow; corrections counts the moves undone since.
    std::optional<SDL_Point> placement;
    std::uint32_t placementDeadline = 0;
    int corrections = 0;
    bool shownFirstFrame = false;  // whether the window has shown its first frame
    // The modifier keys held as of the event being handled (the backend's, shared by its
    // windows). SDL_GetModState gives them as of the last event SDL read from the display,
    // which may be ahead: Ctrl+F read in one batch with Ctrl's release would be a plain F.
    std::uint16_t& keyMods;
    int displayFd = -1;  // the X connection's descriptor, which the wait waits on
    bool bridgeWork = false;
    render::WindowFrame painted;  // what the window shows, painted again where damaged
    std::uint64_t foreignOwner = 0;
    std::unique_ptr<X11OwnerHold> hold;
    std::unique_ptr<WaylandForeignParent> foreignParent;  // a Wayland host's toplevel as parent
    std::unique_ptr<TooltipWindow> tooltipWindow;         // on X11 only
    std::function<void(const SDL_SysWMmsg&)> ownerEvents;
    // The state of a run the application's loop drives, between its passes.
    bool textInput = false;
    std::int32_t modelessFrames = 0;
};

// A dialog OpenModeless opened: its window, and the GLib source through which the
// application's loop drives it.
struct SdlBackend::ModelessRun {
    SdlBackend* backend = nullptr;
    std::unique_ptr<ModalWindow> window;
    std::function<void()> closed;
    GSource* source = nullptr;
};

namespace {

struct ModelessSource {
    GSource source;
    SdlBackend::ModelessRun* run;
};

}  // namespace

gboolean SdlBackend::PrepareModeless(GSource* source, gint* timeout) {
    ModelessRun& run = *reinterpret_cast<ModelessSource*>(source)->run;
    TaskQueue& tasks = *run.backend->GetTaskQueue();
    if (run.window->HasWork(tasks)) {
        *timeout = 0;
        return TRUE;
    }
    *timeout = run.window->ModelessTimeout(run.backend->frameObserver != nullptr, tasks);
    return FALSE;
}

gboolean SdlBackend::CheckModeless(GSource* source) {
    ModelessRun& run = *reinterpret_cast<ModelessSource*>(source)->run;
    return run.window->HasWork(*run.backend->GetTaskQueue()) ? TRUE : FALSE;
}

gboolean SdlBackend::DispatchModeless(GSource* source, GSourceFunc, gpointer) {
    ModelessRun* run = reinterpret_cast<ModelessSource*>(source)->run;
    SdlBackend& backend = *run->backend;
    bool open = false;
    {
        // The dialog's code finds its backend as the current one, whoever made it.
        ScopedDisplayBackend scope(backend);
        open = run->window->Pump(backend.frameObserver, *backend.GetTaskQueue());
    }
    if (open) {
        return G_SOURCE_CONTINUE;
    }
    std::function<void()> closed = backend.FinishModeless(run);
    if (closed) {
        closed();
    }
    return G_SOURCE_REMOVE;
}

std::function<void()> SdlBackend::FinishModeless(ModelessRun* run) {
    std::function<void()> closed = std::move(run->closed);
    running.erase(std::remove(running.begin(), running.end(), run->window.get()), running.end());
    GSource* source = run->source;
    auto owned =
        std::find_if(modeless.begin(), modeless.end(),
                     [run](const std::unique_ptr<ModelessRun>& r) { return r.get() == run; });
    std::unique_ptr<ModelessRun> keep;
    if (owned != modeless.end()) {
        keep = std::move(*owned);
        modeless.erase(owned);
    }
    keep.reset();  // the window goes
    g_source_destroy(source);
    g_source_unref(source);
    ModelessSourcesChanged();
    return closed;
}

void SdlBackend::OpenModeless(ui::UI_Dialog& dialog, std::function<void()> closed) {
    static GSourceFuncs funcs = {&SdlBackend::PrepareModeless,
                                 &SdlBackend::CheckModeless,
                                 &SdlBackend::DispatchModeless,
                                 nullptr,
                                 nullptr,
                                 nullptr};
    SDL_Window* parent = running.empty() ? nullptr : running.back()->GetWindow();
    const std::uint64_t owner =
        running.empty() ? ForeignOwner(dialog) : running.back()->GetForeignOwner();
    auto run = std::make_unique<ModelessRun>();
    run->backend = this;
    run->window = std::make_unique<ModalWindow>(dialog, parent, owner, scale, pixelsPerPoint,
                                                keyMods, x11, spares, shm.get());
    run->window->SetOwnerEventHandler(
        [this](const SDL_SysWMmsg& message) { HandleOwnerEvent(message); });
    run->closed = std::move(closed);
    run->source = g_source_new(&funcs, sizeof(ModelessSource));
    reinterpret_cast<ModelessSource*>(run->source)->run = run.get();
    g_source_set_name(run->source, "moxui dialog");
    if (run->window->GetDisplayFd() >= 0) {
        g_source_add_unix_fd(run->source, run->window->GetDisplayFd(), G_IO_IN);
    }
    running.push_back(run->window.get());
    g_source_attach(run->source, ModelessContext());
    modeless.push_back(std::move(run));
    ModelessSourcesChanged();
}

void SdlBackend::EndModeless(ui::UI_Dialog& dialog) {
    for (const std::unique_ptr<ModelessRun>& run : modeless) {
        if (&run->window->GetDialog() == &dialog) {
            if (dialog.IsOpen()) {
                dialog.DefaultCloseCancel();
            }
            if (dialog.IsOpen()) {
                dialog.Close(ui::OS_Dialog::kResponseCancel);
            }
            FinishModeless(run.get());  // its completion is dropped
            return;
        }
    }
}

SdlBackend::SdlBackend(std::optional<float> requestedScale) {
    // Without a display named there is nothing to open: say so at once instead of letting SDL
    // load and unload each of its video drivers in turn.
    if (!SomeDisplayIsNamed()) {
        moxcore::utility::ThrowError(
            "cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    const bool mayBeX11 = ChooseVideoDriver();
    // A second click counts as a double-click only near the first, as desktops do; SDL's own
    // radius of 32 pixels turns a quick click on the next row of a list into a double-click.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "4");
    // The process is the host application's: its signals stay its own, the screen saver runs
    // as the desktop says, and the compositor keeps compositing while a dialog is up.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (mayBeX11) {
        RememberApplicationX11ErrorHandler();
    }
    {
        // SDL's video start connects to the session bus (input methods, the screen saver) and
        // waits for its answer without a deadline, and so does the accessibility bridge's
        // start: a bus that accepts but never answers would keep the dialog from ever showing.
        // Such a bus is hidden from both; the dialog then runs without them. So is a bus no
        // address names on a Wayland session, which D-Bus would start through the X display.
        const SilentSessionBusHidden silentBus(WaylandComesFirst());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            FailWithSdl("cannot open the display");
        }
        x11 = VideoDriverIsX11();
        if (x11) {
            // Frames are painted in software and copied to the window. An accelerated window
            // surface would make SDL recreate each native window on its first frame, losing
            // what the window manager was told of it (an alert's dialog type, its owner) and
            // its placement. (Wayland has no other window surface than an accelerated one.)
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            InstallX11ErrorHandler();
        } else {
            spares = &SpareWindows::OfProcess();
            WaylandSession session = ProbeWaylandSession(*spares);
            pixelsPerPoint = session.pixelsPerPoint;
            shm = std::move(session.shm);
        }
        // A foreign owner's destruction, unmapping and focus come as the window manager's
        // events.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        keyMods = SDL_GetModState();
        accessibility::StartBridge();
    }
    // A Wayland compositor says how many pixels its outputs have to a point: the scale it asks
    // for, as Xft.dpi does on X11.
    scale = DisplayScale::Resolve(
        requestedScale, x11 ? DisplayScaleOfScreen() : std::optional<float>(pixelsPerPoint));
    supplier = std::make_unique<WindowSupplier>(scale);
    // A posted task wakes the loop's wait with an event of its own type (SDL_PushEvent may be
    // called from any thread); the loop then runs the queue.
    const Uint32 wakeType = SDL_RegisterEvents(1);
    if (wakeType != static_cast<Uint32>(-1)) {
        GetTaskQueue()->SetWakeUp([wakeType] {
            SDL_Event event{};
            event.type = wakeType;
            SDL_PushEvent(&event);
            WakeUpDisplayWait();
        });
    }
}

SdlBackend::~SdlBackend() {
    while (!modeless.empty()) {
        EndModeless(modeless.back()->window->GetDialog());
    }
    if (GetCurrent() == this) {
        SetCurrent(nullptr);
    }
    StopWorkers();
    GetTaskQueue()->SetWakeUp({});
    RestoreX11ErrorHandler();
    // The display connection stays open until the process exits: quitting would unload SDL's
    // video driver and the display libraries it loaded, which a later backend loads again.
}

std::vector<moxcore::geom::Rect32> SdlBackend::GetScreens() const {
    std::vector<moxcore::geom::Rect32> screens;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0) {
            // In toolkit units, as the dialogs' rectangles are.
            const auto units = [this](int pixels) {
                return moxcore::geom::RoundToInt32(pixels * pixelsPerPoint / scale);
            };
            screens.push_back({units(bounds.x), units(bounds.y), units(bounds.w), units(bounds.h)});
        }
    }
    return screens;
}

std::int32_t SdlBackend::RunModal(ui::UI_Dialog& dialog) {
    SDL_Window* parent = running.empty() ? nullptr : running.back()->GetWindow();
    // An alert over a dialog belongs to the same host window as the dialog.
    const std::uint64_t owner =
        running.empty() ? ForeignOwner(dialog) : running.back()->GetForeignOwner();
    ModalWindow window(dialog, parent, owner, scale, pixelsPerPoint, keyMods, x11, spares,
                       shm.get());
    window.SetOwnerEventHandler([this](const SDL_SysWMmsg& message) { HandleOwnerEvent(message); });
    running.push_back(&window);
    try {
        window.Run(frameObserver, *GetTaskQueue());
    } catch (...) {
        running.pop_back();
        throw;
    }
    running.pop_back();
    return dialog.GetResponse();
}

std::uint64_t SdlBackend::ForeignOwner(const ui::UI_Dialog& dialog) const {
    // An X11 window id means nothing to a Wayland compositor.
    return x11 ? ForeignOwnerOf(dialog) : 0;
}

void SdlBackend::HandleOwnerEvent(const SDL_SysWMmsg& message) {
    for (ModalWindow* window : running) {
        X11OwnerHold* hold = window->GetOwnerHold();
        if (hold == nullptr) {
            continue;
        }
        const X11OwnerHold::Event what = hold->Handle(message);
        if (what == X11OwnerHold::Event::kOwnerGone) {
            // Every window over the host's window goes with it, the innermost first, so each
            // modal run ends as its caller returns.
            for (auto inner = running.rbegin(); inner != running.rend(); ++inner) {
                if ((*inner)->GetDialog().IsOpen()) {
                    (*inner)->GetDialog().DefaultCloseCancel();
                }
            }
            return;
        }
        if (what != X11OwnerHold::Event::kNone) {
            running.back()->HandleOwnerEvent(what);
        }
    }
}

void SdlBackend::ShowAlert(const std::u16string& title, const std::u16string& message) {
    ShowDetailedAlert(title, message, {});
}

void SdlBackend::ShowDetailedAlert(const std::u16string& title, const std::u16string& message,
                                   const std::u16string& details) {
    boost::intrusive_ptr<CautionAlert> alert = CautionAlert::Make(title, message, details);
    // Painted as the dialog it comes over, or as the host's theme says when none runs.
    alert->UI_SetPalette(running.empty() ? render::ResolveProcessPalette()
                                         : running.back()->GetDialog().UI_GetPalette());
    // Centred over the running dialog, or on the main screen when none runs.
    moxcore::geom::Rect32 over{0, 0, 0, 0};
    if (!running.empty()) {
        over = running.back()->GetClientRect();
    } else if (const auto screens = GetScreens(); !screens.empty()) {
        over = screens.front();
    }
    moxcore::geom::Rect32 rect = alert->UI_GetGlobalStructureRect();
    rect.left = over.left + (over.width - rect.width) / 2;
    rect.top = over.top + (over.height - rect.height) / 2;
    alert->UI_SetGlobalStructureRect(rect);
    // The alert runs as any dialog does, on this backend even when another one is current.
    ScopedDisplayBackend scope(*this);
    alert->RunModal();
}

const pictor::SupplierInterface* SdlBackend::GetDrawSupplier() const {
    return supplier.get();
}

std::uint32_t SdlBackend::GetTopWindowID() const {
    return running.empty() ? 0 : running.back()->GetID();
}

std::u16string SdlBackend::GetClipboardText() const {
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        return {};
    }
    std::u16string result = moxcore::utility::UTF8to16(text);
    SDL_free(text);
    return result;
}

void SdlBackend::SetClipboardText(const std::u16string& text) {
    SDL_SetClipboardText(moxcore::utility::UTF16to8(text).c_str());
}

std::u16string SdlBackend::GetPrimarySelectionText() const {
#if SDL_VERSION_ATLEAST(2, 26, 0)
    char* text = SDL_GetPrimarySelectionText();
    if (text == nullptr) {
        return {};
    }
    std::u16string result = moxcore::utility::UTF8to16(text);
    SDL_free(text);
    return result;
#else
    return DisplayBackend::GetPrimarySelectionText();
#endif
}

void SdlBackend::SetPrimarySelectionText(const std::u16string& text) {
#if SDL_VERSION_ATLEAST(2, 26, 0)
    SDL_SetPrimarySelectionText(moxcore::utility::UTF16to8(text).c_str());
#else
    DisplayBackend::SetPrimarySelectionText(text);
#endif
}

}  // namespace moxui::backend
