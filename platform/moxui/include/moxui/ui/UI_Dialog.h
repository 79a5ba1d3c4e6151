#pragma once

#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <functional>

#include "moxui/ui/OS_Dialog.h"

namespace moxui::controls {
class UI_Button;
}

namespace moxui::ui {

// A modal dialog with OK and Cancel buttons.
//
// After SetButtons(ok, cancel), a click on OK calls the virtual DefaultCloseOk and a click on
// Cancel DefaultCloseCancel; the base versions close with response 1 (OK) and 2 (Cancel).
// The Return key presses the focused push button (Cancel after a Tab to it), and when no push
// button has the focus it presses OK while OK is visible and enabled (a disabled OK ignores it,
// as it ignores clicks); Space presses the focused button itself; Escape presses Cancel. Return
// and Escape reach the dialog only when the focused node did not handle them. Tab and Shift-Tab
// move the keyboard focus along the window's FocusChain, in reading order.
class UI_Dialog : public OS_Dialog {
public:
    UI_Dialog();
    ~UI_Dialog() override;

    // Either may be null. The dialog keeps a reference to each; the buttons' actions are
    // replaced by the two closes.
    void SetButtons(controls::UI_Button* ok, controls::UI_Button* cancel);
    controls::UI_Button* GetOkButton() const { return okButton.get(); }

    virtual void DefaultCloseOk();
    virtual void DefaultCloseCancel();
    // True while the dialog has taken an answer but waits for background work before it
    // closes (an OK whose work goes on); whoever drives the dialog for a person waits for that
    // work as the person would.
    virtual bool IsClosePending() const { return false; }

    // Runs the dialog modally on the current display backend and returns its response once
    // it is closed (1 for OK). The caller holds a reference to the dialog for the run. Throws
    // moxcore Error when no backend is set or the dialog is already running. If the run ends
    // by an exception, the dialog is closed with kResponseCancel before it propagates.
    std::int32_t RunModal();
    // Opens the dialog on the current backend and returns at once; the application's loop
    // drives it (DisplayBackend::OpenModeless) and `closed` runs from that loop once it has
    // closed (GetResponse tells how). Throws moxcore Error as RunModal does.
    void OpenModeless(std::function<void()> closed);

    bool UI_KeyDown(const KeyEvent& event) override;

protected:
    std::string DefaultAdapterName() const override;

private:
    // The focused node when it is a push button (a popup is not one); null otherwise.
    controls::UI_Button* FocusedPushButton() const;

    boost::intrusive_ptr<controls::UI_Button> okButton;
    boost::intrusive_ptr<controls::UI_Button> cancelButton;
};

}  // namespace moxui::ui
