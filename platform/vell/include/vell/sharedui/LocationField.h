#pragma once

#include <boost/intrusive_ptr.hpp>
#include <cstddef>
#include <string>

namespace moxui::controls {
class UI_EditText;
class UI_ScrollView;
class UI_StaticText;
}  // namespace moxui::controls

namespace vell::sharedui {

class UIShellTrackView;

// A field for typing a location into a file browser. It opens over the top of the browser's
// view when the browser asks for it (Ctrl+L opens it empty; "/" or "~" typed in the browser
// open it with that character), with the keyboard focus; a line below it tells what went wrong.
// Both are made when the field first opens and leave the window when it closes, so a window
// without an open field has no node of theirs.
//
// Return shows the typed path in the browser (a leading "~" is the home folder, a path that is
// not absolute is taken from the home folder): its folders expanded, the file or folder
// selected and scrolled into view, and the field closes. A path that does not exist, or that
// the browser does not show (outside its roots, or a file of another type), leaves the field
// open with a message saying so. Tab completes the last part of the path as far as the
// folder's entries that begin with it agree (folders, and files the browser shows; a folder
// that alone matches gains its "/"); when several remain, the line below lists them (folders
// with their "/", at most eight and a count of the rest). The line lies on a panel of its
// own over the browser's rows. Escape closes the field and gives the focus back to the
// browser.
class LocationField {
public:
    static constexpr const char* kFieldID = "Location";
    static constexpr const char* kMessageID = "LocationMessage";

    // `view` is the scroll view that shows `browser`; the field opens in its parent, over its
    // top. Neither is owned: both must outlive this object (a dialog owns the three).
    LocationField(UIShellTrackView& browser, moxui::controls::UI_ScrollView& view);
    // Closes the field and stops listening to the browser.
    ~LocationField();
    LocationField(const LocationField&) = delete;
    LocationField& operator=(const LocationField&) = delete;

    void Open(std::u16string text);
    void Close();
    bool IsOpen() const;
    // Puts the field over the view where the view is now: after the window was laid out.
    void Place();

    // Return and Tab; both also reachable from the field's keys.
    bool Go();
    void Complete();

    // The text of the field, and of its message line (empty when nothing is wrong).
    std::u16string GetText() const;
    std::u16string GetMessage() const;

private:
    class Field;

    // `lines` > 1: a list of candidates, one a line.
    void ShowMessage(const std::u16string& message, std::size_t lines = 1);

    UIShellTrackView& browser;
    moxui::controls::UI_ScrollView& view;
    boost::intrusive_ptr<Field> field;  // made on the first Open; in the window while open
    boost::intrusive_ptr<moxui::controls::UI_StaticText> message;
    std::size_t messageLines = 1;
};

}  // namespace vell::sharedui
