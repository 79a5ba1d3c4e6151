#pragma once

#include <glib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "moxui/backend/WindowBackend.h"

struct SDL_SysWMmsg;

// Internal to libmoxui: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

// The window backend on SDL2 (see WindowBackend). Only built when SDL2 is found.
//
// The constructor initialises SDL's video subsystem and throws moxcore Error with SDL's reason
// when it cannot (no display). The display scale is `requestedScale`, else as DisplayScale
// finds it from the environment and the display.
class SpareWindows;

class SdlBackend : public WindowBackend {
public:
    explicit SdlBackend(std::optional<float> requestedScale = {});
    ~SdlBackend() override;

    std::vector<moxcore::geom::Rect32> GetScreens() const override;
    std::int32_t RunModal(ui::UI_Dialog& dialog) override;
    void OpenModeless(ui::UI_Dialog& dialog, std::function<void()> closed) override;
    void EndModeless(ui::UI_Dialog& dialog) override;
    void ShowAlert(const std::u16string& title, const std::u16string& message) override;
    void ShowDetailedAlert(const std::u16string& title, const std::u16string& message,
                           const std::u16string& details) override;
    const pictor::SupplierInterface* GetDrawSupplier() const override;
    // The system clipboard, through SDL.
    std::u16string GetClipboardText() const override;
    void SetClipboardText(const std::u16string& text) override;
    // The display's primary selection, through SDL (2.26 and later; before, the backend's own).
    std::u16string GetPrimarySelectionText() const override;
    void SetPrimarySelectionText(const std::u16string& text) override;

    void SetFrameObserver(FrameObserver observer) override { frameObserver = std::move(observer); }
    std::uint32_t GetTopWindowID() const override;

    struct ModelessRun;

private:
    class ModalWindow;

    // The GLib source functions of a ModelessRun.
    static gboolean PrepareModeless(GSource* source, gint* timeout);
    static gboolean CheckModeless(GSource* source);
    static gboolean DispatchModeless(GSource* source, GSourceFunc, gpointer);
    // Takes a modeless run down (its window, its source) and hands back its `closed`.
    std::function<void()> FinishModeless(ModelessRun* run);

    // A window manager's event (SDL_SYSWMEVENT) that may concern a running dialog's foreign
    // owner.
    void HandleOwnerEvent(const SDL_SysWMmsg& message);
    // The foreign window `dialog` is opened over, 0 for none (and always off X11).
    std::uint64_t ForeignOwner(const ui::UI_Dialog& dialog) const;

    FrameObserver frameObserver;
    float scale = 1.0f;
    // Device pixels to a unit of SDL's window coordinates: 1 on X11, the output's buffer scale
    // on Wayland.
    float pixelsPerPoint = 1.0f;
    bool x11 = false;  // SDL's video driver is X11's (not Wayland's)
    std::unique_ptr<pictor::SupplierInterface> supplier;
    std::vector<ModalWindow*> running;  // innermost last; on its RunModal's stack or modeless
    std::vector<std::unique_ptr<ModelessRun>> modeless;
    // Closed windows kept for the next dialog: the process's pool on Wayland, null on X11.
    SpareWindows* spares = nullptr;
    // SDL's modifier bits as the key events handled so far left them.
    std::uint16_t keyMods = 0;
};

}  // namespace moxui::backend

#pragma GCC visibility pop
