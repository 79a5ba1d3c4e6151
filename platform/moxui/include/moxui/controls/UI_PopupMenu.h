#pragma once

#include <boost/intrusive_ptr.hpp>

#include "moxui/controls/UI_Popup.h"

namespace moxui::controls {

// The open menu of a UI_Popup. It covers its whole window as the front-most child, so it
// takes every click while open: a click on an entry picks it, any other click or Escape
// closes the menu. The entries are listed under the popup, one row of kRowHeight each, in a
// list as wide as the longest entry needs (kTextLeft + text + kTextRight) and at least as wide
// as the popup, kept inside the window; the popup itself keeps its rectangle.
//
// Keys, while open: Up and Down move the highlighted entry (it starts at the popup's value),
// Home and End go to the first and the last, Return or Space pick the highlighted entry.
class UI_PopupMenu : public ui::UI_Node {
public:
    static constexpr float kRowHeight = 19.0f;
    // Room in a row left of an entry's text (for the check mark) and right of it.
    static constexpr float kTextLeft = 20.0f;
    static constexpr float kTextRight = 6.0f;

    // Opens a menu for `popup` in the popup's window; returns the menu, or null when the popup
    // is in no window. The window owns the menu until it closes.
    static boost::intrusive_ptr<UI_PopupMenu> Open(UI_Popup& popup);

    UI_Popup* GetPopup() const { return popup.get(); }
    std::size_t GetItemCount() const;
    // Entry `index`'s row in the menu's (= the window's) coordinates.
    moxcore::geom::RectF GetItemRect(std::size_t index) const;
    // The entry the keys act on.
    std::size_t GetHighlighted() const { return highlighted; }
    // Removes the menu from its window.
    void Close();

    bool UI_MouseDown(const ui::MouseEvent& event) override;
    bool UI_KeyDown(const ui::KeyEvent& event) override;
    bool UI_WantsFocus() const override { return true; }

protected:
    std::string DefaultAdapterName() const override;

private:
    explicit UI_PopupMenu(UI_Popup& popup);

    boost::intrusive_ptr<UI_Popup> popup;
    moxcore::geom::PointF listOrigin;  // window coordinates of the first row's top-left
    float listWidth = 0;
    std::size_t highlighted = 0;
};

}  // namespace moxui::controls
