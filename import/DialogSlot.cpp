#include "import/DialogSlot.h"

#include "moxui/backend/DisplayScale.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/WindowBackend.h"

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
    if (std::unique_ptr<moxui::backend::WindowBackend> window =
            moxui::backend::CreateWindowBackend()) {
        return window;
    }
    return std::make_unique<moxui::backend::HeadlessBackend>(
        moxui::backend::DisplayScale::Resolve(std::nullopt));
}

}  // namespace tesselui
