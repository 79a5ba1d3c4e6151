#include "moxui/ui/UI_Dialog.h"

#include <utility>

#include "moxcore/utility/Error.h"
#include "moxui/backend/DisplayBackend.h"
#include "moxui/controls/UI_Button.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/ui/FocusChain.h"

namespace moxui::ui {

UI_Dialog::UI_Dialog() = default;

UI_Dialog::~UI_Dialog() {
    // The buttons may outlive the dialog through other references; their actions must not
    // call into a dialog that is gone.
    if (okButton) {
        okButton->SetAction({});
    }
    if (cancelButton) {
        cancelButton->SetAction({});
    }
}

std::string UI_Dialog::DefaultAdapterName() const {
    return "moxui::ui::UI_Dialog";
}

void UI_Dialog::SetButtons(controls::UI_Button* ok, controls::UI_Button* cancel) {
    okButton.reset(ok);
    cancelButton.reset(cancel);
    if (okButton) {
        okButton->SetAction([this] { DefaultCloseOk(); });
    }
    if (cancelButton) {
        cancelButton->SetAction([this] { DefaultCloseCancel(); });
    }
}

void UI_Dialog::DefaultCloseOk() {
    Close(kResponseOk);
}

void UI_Dialog::DefaultCloseCancel() {
    Close(kResponseCancel);
}

std::int32_t UI_Dialog::RunModal() {
    backend::DisplayBackend* backend = backend::DisplayBackend::GetCurrent();
    if (backend == nullptr) {
        moxcore::utility::ThrowError("UI_Dialog::RunModal: no display backend is set");
    }
    if (IsOpen()) {
        moxcore::utility::ThrowError("UI_Dialog::RunModal: the dialog is already running");
    }
    BeginModal();
    try {
        backend->RunModal(*this);
    } catch (...) {
        if (IsOpen()) {
            Close(kResponseCancel);
        }
        throw;
    }
    if (IsOpen()) {
        // A backend must not return with the dialog open; treat it as a cancel.
        Close(kResponseCancel);
    }
    return GetResponse();
}

void UI_Dialog::OpenModeless(std::function<void()> closed) {
    backend::DisplayBackend* backend = backend::DisplayBackend::GetCurrent();
    if (backend == nullptr) {
        moxcore::utility::ThrowError("UI_Dialog::OpenModeless: no display backend is set");
    }
    if (IsOpen()) {
        moxcore::utility::ThrowError("UI_Dialog::OpenModeless: the dialog is already running");
    }
    BeginModal();
    try {
        backend->OpenModeless(*this, std::move(closed));
    } catch (...) {
        if (IsOpen()) {
            Close(kResponseCancel);
        }
        throw;
    }
}

controls::UI_Button* UI_Dialog::FocusedPushButton() const {
    auto* button = dynamic_cast<controls::UI_Button*>(UI_GetFocus());
    // A popup is a button underneath, but Return on it means the dialog's default, as in a list.
    if (button == nullptr || dynamic_cast<controls::UI_Popup*>(button) != nullptr) {
        return nullptr;
    }
    return button;
}

bool UI_Dialog::UI_KeyDown(const KeyEvent& event) {
    if (event.key == Key::kReturn) {
        // The button a person has tabbed to is the one Return presses; only elsewhere is it
        // the default button's (OK, which ignores it while disabled, as it ignores clicks).
        if (controls::UI_Button* focused = FocusedPushButton()) {
            focused->Press();
            return true;
        }
        if (okButton) {
            okButton->Press();
            return true;
        }
    }
    if (event.key == Key::kEscape && cancelButton) {
        cancelButton->Press();
        return true;
    }
    if (event.key == Key::kTab) {
        const bool backwards = event.modifiers.Has(kModShift);
        UI_SetFocus(FocusChain(*this).Next(UI_GetFocus(), backwards));
        return true;
    }
    return OS_Dialog::UI_KeyDown(event);
}

}  // namespace moxui::ui
