#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "moxcore/geom/Rect.h"

namespace moxui::pictor {
class SupplierInterface;
}
namespace moxui::ui {
class UI_Dialog;
}

namespace moxui::backend {

// A display the toolkit runs its dialogs on.
//
// The process has one current backend (SetCurrent/GetCurrent), one of the process-wide objects
// that docs/architecture.md lists (the toolkit's adapter and data-type registries are others);
// it is not owned: whoever sets it keeps it alive until it is replaced or cleared.
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    // The screens' rectangles in screen pixels; the first is the main screen.
    virtual std::vector<moxcore::geom::Rect32> GetScreens() const = 0;
    // Runs `dialog` until it is closed; the dialog is already marked open. Returns its response.
    virtual std::int32_t RunModal(ui::UI_Dialog& dialog) = 0;
    // Shows a caution alert and returns when it is dismissed.
    virtual void ShowAlert(const std::u16string& title, const std::u16string& message) = 0;
    virtual const pictor::SupplierInterface* GetDrawSupplier() const = 0;

    static DisplayBackend* GetCurrent();
    // Returns the backend that was current before.
    static DisplayBackend* SetCurrent(DisplayBackend* backend);
};

// Makes a backend current for a scope and puts the previous one back.
class ScopedDisplayBackend {
public:
    explicit ScopedDisplayBackend(DisplayBackend& backend)
        : previous(DisplayBackend::SetCurrent(&backend)) {}
    ~ScopedDisplayBackend() { DisplayBackend::SetCurrent(previous); }
    ScopedDisplayBackend(const ScopedDisplayBackend&) = delete;
    ScopedDisplayBackend& operator=(const ScopedDisplayBackend&) = delete;

private:
    DisplayBackend* previous;
};

}  // namespace moxui::backend
