#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "moxui/backend/DisplayBackend.h"

namespace moxui::backend {

// A backend that shows each dialog in a real window of the display, painted by the renderer,
// with real mouse and keyboard input routed through the window's event entry points (the same
// ones the headless driver calls).
//
// RunModal opens one window per dialog at the dialog's structure rectangle, modal over the
// window of the dialog that is running already (if any), and returns once the dialog is
// closed; closing the window cancels the dialog. Resizing the window sets the structure
// rectangle (and so calls UI_SizeChanged); moving it moves the rectangle; a rectangle the
// dialog sets on itself moves and sizes the window. Alerts are CautionAlert dialogs run the
// same way, as dialog windows transient for the running dialog's. GetScreens gives the
// display's screens, the main one first, in toolkit units. The structure rectangle is the
// client area's, in toolkit units: the window is the display scale times as many pixels, and a
// window manager's frame lies outside it. A resize stops at the dialog's minimum size.
class WindowBackend : public DisplayBackend {
public:
    // Called after each frame of a running dialog has been put on the screen, with the number
    // of frames shown for that dialog so far (1 for the first). Tests and measurements use it
    // to act once the window shows; it may inject events or close the dialog.
    using FrameObserver = std::function<void(ui::UI_Dialog& dialog, std::int32_t frame)>;

    virtual void SetFrameObserver(FrameObserver observer) = 0;
    // The native window id of the running dialog's window (SDL's id), 0 when none runs.
    virtual std::uint32_t GetTopWindowID() const = 0;
};

// Whether the toolkit was built with its window backend (SDL2).
bool IsWindowBackendBuilt();

// Opens the display and makes a window backend; null when that cannot be done, with the reason
// in `reason` when it is given: the toolkit was built without SDL2, there is no display, or the
// window module (moxui-window.so.VERSION, which holds the backend and the libraries only it
// needs) is not beside libmoxui or does not load. The module is loaded on the first call that
// has a display, and stays loaded.
// The windows are drawn at `scale` (a DisplayScale) when it is given, else at the scale the
// environment or the display asks for.
std::unique_ptr<WindowBackend> CreateWindowBackend(std::string* reason = nullptr,
                                                   std::optional<float> scale = {});

}  // namespace moxui::backend
