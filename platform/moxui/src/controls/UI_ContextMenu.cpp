/*
 * Shows a list of entries as a child view laid over the whole window of its owner. Open builds the
 * menu, adds it to the window and gives it the focus; from then on mouse presses and keys either
 * pick an entry or close the menu. Closing removes the view from its parent, which may drop the
 * last reference, so the handlers hold one of their own while they run.
 */
#include "moxui/controls/UI_ContextMenu.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "moxui/render/Bitmap.h"
#include "moxui/render/Canvas.h"
#include "moxui/ui/OS_Window.h"

namespace moxui::controls {

namespace {

// Text is measured on a one-pixel scratch canvas, since no window canvas is at hand here. Widths
// are rounded up to whole units; an empty list gives 0.
float WidestEntry(const std::vector<UI_ContextMenu::Entry>& entries) {
    render::Bitmap scratch(1, 1);
    const render::Canvas canvas(scratch);
    render::TextStyle style;
    style.size = UI_ContextMenu::kFontSize;
    float widest = 0.0f;
    for (const UI_ContextMenu::Entry& entry : entries) {
        widest = std::max(widest, std::ceil(canvas.MeasureText(entry.text, style).x));
    }
    return widest;
}

}  // namespace

UI_ContextMenu::UI_ContextMenu(ui::UI_Node& owner, moxcore::geom::PointF where,
                               std::vector<Entry> menuEntries)
    : owner(&owner), entries(std::move(menuEntries)), listOrigin(where) {
    listWidth = WidestEntry(entries) + kTextLeft + kTextRight;
    if (const ui::OS_Window* window = owner.GetWindow()) {
        // Drawn in its window: a menu that would run past the right or the bottom edge opens to
        // the left or upwards of the point instead, and never past the top-left corner.
        const moxcore::geom::RectF bounds = window->UI_GetLocalRectF(false);
        const float listHeight = kRowHeight * static_cast<float>(entries.size());
        listWidth = std::min(listWidth, bounds.width);
        if (listOrigin.x + listWidth > bounds.width) {
            // Shifted just far enough to end at the right edge: a list 120 wide opened at x 250 in
            // a window 300 wide starts at 180.
            listOrigin.x = std::max(0.0f, bounds.width - listWidth);
        }
        if (listOrigin.y + listHeight > bounds.height) {
            // In a window 400 high, a list 100 high opened at y 350 starts at 250 and ends at the
            // point. If there is too little room above the point, it starts at 0.
            listOrigin.y = std::max(0.0f, std::min(where.y, bounds.height) - listHeight);
        }
    }
}

boost::intrusive_ptr<UI_ContextMenu> UI_ContextMenu::Open(ui::UI_Node& owner,
                                                          moxcore::geom::PointF where,
                                                          std::vector<Entry> entries) {
    ui::OS_Window* window = owner.GetWindow();
    if (window == nullptr || entries.empty()) {
        return nullptr;
    }
    boost::intrusive_ptr<UI_ContextMenu> menu(new UI_ContextMenu(owner, where, std::move(entries)));
    menu->SetID(owner.GetID() + ".contextmenu");
    // The view takes the window's full rectangle, so a press outside the rows still lands on the
    // menu and can close it. Item rectangles are therefore in window coordinates.
    menu->UI_SetLocalRectF(window->UI_GetLocalRectF(false));
    window->AddChild(menu);
    window->UI_SetFocus(menu.get());
    return menu;
}

moxcore::geom::RectF UI_ContextMenu::GetItemRect(std::size_t index) const {
    return {listOrigin.x, listOrigin.y + kRowHeight * static_cast<float>(index), listWidth,
            kRowHeight};
}

void UI_ContextMenu::Close() {
    ui::UI_Node* parent = GetParent();
    if (parent == nullptr) {
        return;
    }
    ui::OS_Window* window = GetWindow();
    parent->RemoveChild(this);
    // The owner may have left the window while the menu was open; it gets the focus back only if
    // it is still there.
    if (window != nullptr && owner->GetWindow() == window) {
        window->UI_SetFocus(owner.get());
    }
}

void UI_ContextMenu::Pick(std::size_t index) {
    if (index >= entries.size() || !entries[index].enabled) {
        return;
    }
    const boost::intrusive_ptr<UI_ContextMenu> keep(this);  // Close drops the window's reference
    // Closing comes before the action, so the action runs with the menu gone and the focus already
    // returned.
    Close();
    if (entries[index].action) {
        entries[index].action();
    }
}

bool UI_ContextMenu::UI_MouseDown(const ui::MouseEvent& event) {
    const boost::intrusive_ptr<UI_ContextMenu> keep(this);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (GetItemRect(i).Contains(event.where)) {
            if (entries[i].enabled) {
                Pick(i);
            }
            return true;  // a disabled entry takes the click and the menu stays
        }
    }
    // A press outside the rows only dismisses the menu; returning true marks it as handled.
    Close();
    return true;
}

std::size_t UI_ContextMenu::NextEnabled(std::size_t from, int step) const {
    const auto count = static_cast<std::ptrdiff_t>(entries.size());
    // Without a starting entry the search begins one place outside the list: at -1 going down, so
    // entry 0 is tried first, or at count going up, so the last one is. Signed arithmetic makes -1
    // possible. The search skips disabled entries and does not wrap round.
    std::ptrdiff_t index =
        from == kNone ? (step > 0 ? -1 : count) : static_cast<std::ptrdiff_t>(from);
    for (index += step; index >= 0 && index < count; index += step) {
        if (entries[static_cast<std::size_t>(index)].enabled) {
            return static_cast<std::size_t>(index);
        }
    }
    return kNone;
}

bool UI_ContextMenu::UI_KeyDown(const ui::KeyEvent& event) {
    const boost::intrusive_ptr<UI_ContextMenu> keep(this);
    switch (event.key) {
        case ui::Key::kEscape:
            Close();
            break;
        case ui::Key::kUp:
        case ui::Key::kDown: {
            const std::size_t next = NextEnabled(highlighted, event.key == ui::Key::kUp ? -1 : 1);
            // With no enabled entry further on, the highlight stays where it is.
            if (next != kNone) {
                highlighted = next;
            }
            break;
        }
        case ui::Key::kHome:
            highlighted = NextEnabled(kNone, 1);
            break;
        case ui::Key::kEnd:
            highlighted = NextEnabled(kNone, -1);
            break;
        case ui::Key::kReturn:
        case ui::Key::kSpace:
            Pick(highlighted);
            break;
        default:
            break;
    }
    // The menu is modal for keys while open.
    return true;
}

std::string UI_ContextMenu::DefaultAdapterName() const {
    return "moxui::controls::UI_ContextMenu";
}

}  // namespace moxui::controls
