#include "import/DialogSlot.h"

#include <string>

#include "moxui/backend/DisplayScale.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/WindowBackend.h"
#include "tesselui/Diagnostics.h"

namespace tesselui {

namespace {

// Set while a dialog of the library runs; the UI thread's alone, like every entry point.
bool slotTaken = false;

}  // namespace

DialogSlot::DialogSlot() {
    if (!slotTaken) {
        slotTaken = true;
        taken = true;
    }
}

DialogSlot::~DialogSlot() {
    Release();
}

void DialogSlot::Release() {
    if (taken) {
        slotTaken = false;
        taken = false;
    }
}

bool DialogSlot::IsBusy() {
    return slotTaken;
}

std::unique_ptr<moxui::backend::DisplayBackend> MakeBackendIfNone() {
    if (moxui::backend::DisplayBackend::GetCurrent() != nullptr) {
        return nullptr;
    }
    std::string reason;
    if (std::unique_ptr<moxui::backend::WindowBackend> window =
            moxui::backend::CreateWindowBackend(&reason)) {
        return window;
    }
    // The dialog then ends at once as cancelled, which the host would take for its user's
    // choice: the host hears why no window showed.
    GetDiagnosticsSink().Report({"open the dialog's window", std::nullopt, {}, reason});
    return std::make_unique<moxui::backend::HeadlessBackend>(
        moxui::backend::DisplayScale::Resolve(std::nullopt));
}

}  // namespace tesselui
