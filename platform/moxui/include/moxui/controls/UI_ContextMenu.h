#pragma once

#include <boost/intrusive_ptr.hpp>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "moxui/ui/UI_Node.h"

namespace moxui::controls {

// A menu opened at a point by a right click (a text field's Cut, Copy, Paste...). Like a popup's
// menu it covers its whole window as the front-most child while open, so it takes every click:
// a click on an enabled entry closes the menu and runs its action, any other click or Escape
// closes it without one. The entries are listed down from the point, one row of kRowHeight
// each, as wide as the longest entry needs, moved left and up as far as it takes to stay in the
// window.
//
// Keys, while open: Up and Down move the highlight over the enabled entries (none is highlighted
// at first), Home and End go to the first and the last enabled one, Return or Space run the
// highlighted one.
class UI_ContextMenu : public ui::UI_Node {
public:
    static constexpr float kRowHeight = 22.0f;
    static constexpr float kTextLeft = 14.0f;
    static constexpr float kTextRight = 24.0f;
    static constexpr float kFontSize = 12.0f;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct Entry {
        std::u16string text;
        bool enabled = true;
        std::function<void()> action;
    };

    // Opens the menu in `owner`'s window at `where` (window coordinates); null when the owner is
    // in no window or there are no entries. The window owns the menu until it closes; the menu
    // takes the keyboard focus and gives it back to `owner` when it closes.
    static boost::intrusive_ptr<UI_ContextMenu> Open(ui::UI_Node& owner,
                                                     moxcore::geom::PointF where,
                                                     std::vector<Entry> entries);

    const std::vector<Entry>& GetEntries() const { return entries; }
    // Entry `index`'s row in the menu's (= the window's) coordinates.
    moxcore::geom::RectF GetItemRect(std::size_t index) const;
    std::size_t GetHighlighted() const { return highlighted; }
    // Removes the menu from its window, running nothing.
    void Close();
    // Closes the menu and runs entry `index`'s action; nothing for a disabled entry.
    void Pick(std::size_t index);

    bool UI_MouseDown(const ui::MouseEvent& event) override;
    bool UI_KeyDown(const ui::KeyEvent& event) override;
    bool UI_WantsFocus() const override { return true; }

protected:
    std::string DefaultAdapterName() const override;

private:
    UI_ContextMenu(ui::UI_Node& owner, moxcore::geom::PointF where, std::vector<Entry> entries);
    // The next enabled entry from the highlighted one in `step` (+1 or -1); kNone when none.
    std::size_t NextEnabled(std::size_t from, int step) const;

    boost::intrusive_ptr<ui::UI_Node> owner;
    std::vector<Entry> entries;
    moxcore::geom::PointF listOrigin;  // window coordinates of the first row's top-left
    float listWidth = 0;
    std::size_t highlighted = kNone;
};

}  // namespace moxui::controls
