#include "SdlBackend.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

#include "moxcore/utility/Error.h"
#include "moxcore/utility/UnicodeString.h"
#include "moxui/backend/CautionAlert.h"
#include "moxui/pictor/SupplierInterface.h"
#include "moxui/render/Renderer.h"
#include "moxui/ui/UI_Dialog.h"

namespace moxui::backend {

namespace {

// How long the loop sleeps in SDL_WaitEventTimeout before it looks at the dialog again: a
// dialog closed from outside an event (a frame observer, a timer) is noticed this soon.
constexpr int kWaitMilliseconds = 50;

class WindowSupplier : public pictor::SupplierInterface {
public:
    float GetDisplayScale() const override { return 1.0f; }
    std::string GetBackendName() const override { return "window"; }
};

ui::Modifiers CurrentModifiers() {
    const SDL_Keymod mod = SDL_GetModState();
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

bool SomeDisplayIsNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

}  // namespace

// One dialog's window for the length of its modal run: it turns SDL's events into the
// dialog's event calls and paints a frame after each batch of them.
class SdlBackend::ModalWindow {
public:
    ModalWindow(ui::UI_Dialog& dialog, SDL_Window* parent) : dialog(dialog) {
        const moxcore::geom::Rect32 rect = dialog.UI_GetGlobalStructureRect();
        const std::string title = moxcore::utility::UTF16to8(dialog.UI_GetTitle());
        window = SDL_CreateWindow(title.c_str(), rect.left, rect.top, std::max(rect.width, 1),
                                  std::max(rect.height, 1), SDL_WINDOW_RESIZABLE);
        if (window == nullptr) {
            FailWithSdl("cannot open a window for the dialog");
        }
        if (parent != nullptr) {
            SDL_SetWindowModalFor(window, parent);
        }
        // A modal dialog takes the keyboard as it opens, so a person can type at once without
        // clicking it first (and without a window manager to hand the focus over).
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
        shown = rect;
    }
    ~ModalWindow() { SDL_DestroyWindow(window); }
    ModalWindow(const ModalWindow&) = delete;
    ModalWindow& operator=(const ModalWindow&) = delete;

    SDL_Window* GetWindow() const { return window; }
    std::uint32_t GetID() const { return SDL_GetWindowID(window); }

    void Run(const FrameObserver& observer) {
        SDL_StartTextInput();
        std::int32_t frames = 0;
        bool dirty = true;
        while (dialog.IsOpen()) {
            FollowDialogRect();
            if (dirty) {
                Present();
                dirty = false;
                if (observer) {
                    observer(dialog, ++frames);
                    // What the observer did may show; it sees a frame again after the next
                    // batch of events or the next wait.
                    dirty = true;
                }
            }
            if (!dialog.IsOpen()) {
                break;
            }
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, kWaitMilliseconds) == 0) {
                continue;
            }
            do {
                Handle(event);
            } while (dialog.IsOpen() && SDL_PollEvent(&event) != 0);
            dirty = true;
        }
    }

private:
    // A rectangle the dialog set on itself (its sizing, a relayout) moves the real window.
    void FollowDialogRect() {
        const moxcore::geom::Rect32 rect = dialog.UI_GetGlobalStructureRect();
        if (rect == shown) {
            return;
        }
        if (rect.left != shown.left || rect.top != shown.top) {
            SDL_SetWindowPosition(window, rect.left, rect.top);
        }
        if (rect.width != shown.width || rect.height != shown.height) {
            SDL_SetWindowSize(window, std::max(rect.width, 1), std::max(rect.height, 1));
        }
        shown = rect;
    }

    void Present() {
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (target == nullptr) {
            return;  // the window is being torn down or resized; the next frame paints it
        }
        render::Bitmap frame = render::RenderWindow(dialog);
        SDL_Surface* source =
            SDL_CreateRGBSurfaceWithFormatFrom(frame.GetData(), frame.GetWidth(), frame.GetHeight(),
                                               32, frame.GetWidth() * 4, SDL_PIXELFORMAT_ARGB8888);
        if (source == nullptr) {
            return;
        }
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0xEC, 0xEC, 0xEC));
        SDL_BlitSurface(source, nullptr, target, nullptr);
        SDL_FreeSurface(source);
        SDL_UpdateWindowSurface(window);
    }

    bool IsMine(std::uint32_t windowID) const { return windowID == GetID(); }

    void Handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                dialog.DefaultCloseCancel();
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
            case SDL_MOUSEWHEEL:
                if (IsMine(event.wheel.windowID)) {
                    HandleWheel(event.wheel);
                }
                break;
            case SDL_KEYDOWN:
                if (IsMine(event.key.windowID)) {
                    HandleKey(event.key);
                }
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
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                rect.width = event.data1;
                rect.height = event.data2;
                shown = rect;
                dialog.UI_SetGlobalStructureRect(rect);  // lays the dialog out anew
                break;
            case SDL_WINDOWEVENT_MOVED:
                rect.left = event.data1;
                rect.top = event.data2;
                shown = rect;
                dialog.UI_SetGlobalStructureRect(rect);
                break;
            default:
                break;
        }
    }

    void HandleButton(const SDL_MouseButtonEvent& event) {
        ui::MouseEvent mouse;
        mouse.where = {static_cast<float>(event.x), static_cast<float>(event.y)};
        mouse.modifiers = CurrentModifiers();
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
        mouse.where = {static_cast<float>(event.mouseX), static_cast<float>(event.mouseY)};
        mouse.modifiers = CurrentModifiers();
        mouse.clickCount = 0;
        const float flip = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        mouse.wheelDelta = event.preciseY * flip;
        if (mouse.wheelDelta != 0.0f) {
            dialog.UI_DispatchMouseWheel(mouse);
        }
    }

    void HandleKey(const SDL_KeyboardEvent& event) {
        ui::KeyEvent key;
        key.key = KeyOf(event.keysym.sym);
        if (key.key == ui::Key::kNone) {
            return;  // letters arrive as text input
        }
        key.modifiers = CurrentModifiers();
        dialog.UI_DispatchKeyDown(key);
    }

    void HandleText(const char* utf8) {
        if (CurrentModifiers().Any(ui::kModControl | ui::kModAlt)) {
            return;  // a shortcut, not typing
        }
        for (const char16_t c : moxcore::utility::UTF8to16(utf8)) {
            if (c == u' ' || c < 0x20 || !dialog.IsOpen()) {
                continue;  // Space came as a key already
            }
            ui::KeyEvent key;
            key.key = ui::Key::kCharacter;
            key.character = c;
            dialog.UI_DispatchKeyDown(key);
        }
    }

    ui::UI_Dialog& dialog;
    SDL_Window* window = nullptr;
    moxcore::geom::Rect32 shown;  // the rectangle the real window has, as far as we know
};

SdlBackend::SdlBackend() : supplier(std::make_unique<WindowSupplier>()) {
    // Without a display named there is nothing to open: say so at once instead of letting SDL
    // load and unload each of its video drivers in turn.
    if (!SomeDisplayIsNamed()) {
        moxcore::utility::ThrowError(
            "cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    // A second click counts as a double-click only near the first, as desktops do; SDL's own
    // radius of 32 pixels turns a quick click on the next row of a list into a double-click.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "4");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        FailWithSdl("cannot open the display");
    }
}

SdlBackend::~SdlBackend() {
    if (GetCurrent() == this) {
        SetCurrent(nullptr);
    }
    // The display connection stays open until the process exits: quitting would unload SDL's
    // video driver and the display libraries it loaded, which a later backend loads again.
}

std::vector<moxcore::geom::Rect32> SdlBackend::GetScreens() const {
    std::vector<moxcore::geom::Rect32> screens;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0) {
            screens.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
        }
    }
    return screens;
}

std::int32_t SdlBackend::RunModal(ui::UI_Dialog& dialog) {
    SDL_Window* parent = running.empty() ? nullptr : running.back()->GetWindow();
    ModalWindow window(dialog, parent);
    running.push_back(&window);
    try {
        window.Run(frameObserver);
    } catch (...) {
        running.pop_back();
        throw;
    }
    running.pop_back();
    return dialog.GetResponse();
}

void SdlBackend::ShowAlert(const std::u16string& title, const std::u16string& message) {
    boost::intrusive_ptr<CautionAlert> alert = CautionAlert::Make(title, message);
    // Centred over the running dialog, or on the main screen when none runs.
    moxcore::geom::Rect32 over{0, 0, 0, 0};
    if (!running.empty()) {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        SDL_GetWindowPosition(running.back()->GetWindow(), &x, &y);
        SDL_GetWindowSize(running.back()->GetWindow(), &w, &h);
        over = {x, y, w, h};
    } else if (const auto screens = GetScreens(); !screens.empty()) {
        over = screens.front();
    }
    moxcore::geom::Rect32 rect = alert->UI_GetGlobalStructureRect();
    rect.left = over.left + (over.width - rect.width) / 2;
    rect.top = over.top + (over.height - rect.height) / 3;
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

}  // namespace moxui::backend
