/*
 * Feeds made-up mouse and key events straight into one window's dispatch methods. Callers aim at a
 * point or at a node's ID; the ID methods first insist that the node and its ancestors are visible
 * and enabled and that it is front-most at its centre, then click there through the point methods.
 * Clicks, keys, the wheel and Resize end with Settle, while the single mouse steps, Drag and Move
 * return right after dispatching. A node that cannot be reached throws instead of giving false.
 */
#include "moxui/backend/HeadlessDriver.h"

#include "moxcore/utility/Error.h"
#include "moxui/backend/DisplayBackend.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_PopupMenu.h"
#include "moxui/ui/OS_Window.h"

namespace moxui::backend {

namespace {

// clickCount is 1 or 2 for presses and releases, and 0 for moves and the wheel.
ui::MouseEvent MouseAt(moxcore::geom::PointF point, ui::Modifiers modifiers,
                       std::int32_t clickCount) {
    ui::MouseEvent event;
    event.where = point;
    event.modifiers = modifiers;
    event.clickCount = clickCount;
    return event;
}

moxcore::geom::PointF Centre(const moxcore::geom::RectF& r) {
    return {r.left + r.width * 0.5f, r.top + r.height * 0.5f};
}

[[noreturn]] void Fail(const std::string& id, const std::string& problem) {
    moxcore::utility::ThrowError("node \"" + id + "\" " + problem);
}

// Takes the window's last child as the open menu, and only if it belongs to this popup, so another
// popup's menu is not mistaken for it. Null when there is none.
controls::UI_PopupMenu* OpenMenuOf(ui::OS_Window& window, const controls::UI_Popup& popup) {
    const auto& children = window.GetChildren();
    if (children.empty()) {
        return nullptr;
    }
    auto* menu = dynamic_cast<controls::UI_PopupMenu*>(children.back().get());
    return menu != nullptr && menu->GetPopup() == &popup ? menu : nullptr;
}

}  // namespace

// Gives the current backend's task queue up to kSettleLimit to go idle, so that work the input
// posted can show its effect before the caller looks. Does nothing when waitsForIdle is off or no
// backend is current.
void HeadlessDriver::Settle() const {
    if (!waitsForIdle) {
        return;
    }
    if (DisplayBackend* backend = DisplayBackend::GetCurrent()) {
        backend->GetTaskQueue()->WaitForIdle(TaskQueue::Clock::now() + kSettleLimit);
    }
}

bool HeadlessDriver::Click(moxcore::geom::PointF point, ui::Modifiers modifiers) {
    // Press and release are dispatched in statements of their own: inside one || expression a
    // handled press would skip the release.
    const bool down = window.UI_DispatchMouseDown(MouseAt(point, modifiers, 1));
    const bool up = window.UI_DispatchMouseUp(MouseAt(point, modifiers, 1));
    Settle();
    return down || up;
}

bool HeadlessDriver::DoubleClick(moxcore::geom::PointF point, ui::Modifiers modifiers) {
    bool handled = window.UI_DispatchMouseDown(MouseAt(point, modifiers, 1));
    // The call stands left of || so that it runs even when an earlier event was handled. The
    // second press and release carry a count of 2, as the second click of a real pair does.
    handled = window.UI_DispatchMouseUp(MouseAt(point, modifiers, 1)) || handled;
    handled = window.UI_DispatchMouseDown(MouseAt(point, modifiers, 2)) || handled;
    handled = window.UI_DispatchMouseUp(MouseAt(point, modifiers, 2)) || handled;
    Settle();
    return handled;
}

bool HeadlessDriver::Key(const ui::KeyEvent& event) {
    const bool handled = window.UI_DispatchKeyDown(event);
    Settle();
    return handled;
}

bool HeadlessDriver::Key(ui::Key key, ui::Modifiers modifiers) {
    ui::KeyEvent event;
    event.key = key;
    event.modifiers = modifiers;
    return Key(event);
}

// Sends one character event per UTF-16 code unit, so a character outside the basic plane arrives
// as two. An unhandled one does not stop the rest; the result is true only if all were handled,
// and so also for empty text.
bool HeadlessDriver::Type(const std::u16string& text, ui::Modifiers modifiers) {
    bool allHandled = true;
    for (const char16_t c : text) {
        ui::KeyEvent event;
        event.key = ui::Key::kCharacter;
        event.character = c;
        event.modifiers = modifiers;
        allHandled = Key(event) && allHandled;
    }
    return allHandled;
}

// Types as a keyboard does, where a space comes as the Space key and then as text: "a b" gives
// four events, namely a, Space, the space character and b. If either event of a space goes
// unhandled, the result is false.
bool HeadlessDriver::TypeText(const std::u16string& text) {
    bool allHandled = true;
    for (const char16_t c : text) {
        if (c == u' ') {
            allHandled = Key(ui::Key::kSpace) && allHandled;
        }
        allHandled = Type(std::u16string(1, c)) && allHandled;
    }
    return allHandled;
}

bool HeadlessDriver::Wheel(moxcore::geom::PointF point, float delta, ui::Modifiers modifiers) {
    ui::MouseEvent event = MouseAt(point, modifiers, 0);
    event.wheelDelta = delta;
    const bool handled = window.UI_DispatchMouseWheel(event);
    Settle();
    return handled;
}

bool HeadlessDriver::MouseDown(moxcore::geom::PointF point, ui::Modifiers modifiers) {
    return window.UI_DispatchMouseDown(MouseAt(point, modifiers, 1));
}

bool HeadlessDriver::MouseMove(moxcore::geom::PointF point, bool buttonHeld) {
    ui::MouseEvent event = MouseAt(point, {}, 0);
    event.buttonHeld = buttonHeld;
    return window.UI_DispatchMouseMoved(event);
}

bool HeadlessDriver::MouseUp(moxcore::geom::PointF point) {
    return window.UI_DispatchMouseUp(MouseAt(point, {}, 1));
}

// Makes a single move straight to the end point with the button held, so nothing in between sees
// the pointer pass.
void HeadlessDriver::Drag(moxcore::geom::PointF from, moxcore::geom::PointF to) {
    MouseDown(from);
    MouseMove(to, true);
    MouseUp(to);
}

void HeadlessDriver::Resize(std::int32_t width, std::int32_t height) {
    // As a real window's frame does, a resize stops at the window's minimum size.
    const moxcore::geom::PointT<std::int32_t> size = window.UI_ClampToMinimumSize({width, height});
    moxcore::geom::Rect32 rect = window.UI_GetGlobalStructureRect();
    rect.width = size.x;
    rect.height = size.y;
    window.UI_SetGlobalStructureRect(rect);
    Settle();
}

void HeadlessDriver::Move(std::int32_t left, std::int32_t top) {
    moxcore::geom::Rect32 rect = window.UI_GetGlobalStructureRect();
    rect.left = left;
    rect.top = top;
    window.UI_SetGlobalStructureRect(rect);
}

// Finds the node by ID and walks from it up to the root, since a hidden or disabled ancestor puts
// it out of a person's reach too. The message tells the node's own state from an ancestor's.
ui::UI_Node& HeadlessDriver::FindReachableNode(const std::string& id) const {
    ui::UI_Node::Ptr node = window.GetNodeForID(id);
    if (!node) {
        Fail(id, "does not exist");
    }
    for (const ui::UI_Node* n = node.get(); n != nullptr; n = n->GetParent()) {
        if (!n->UI_IsVisible()) {
            Fail(id, n == node.get() ? "is hidden" : "is inside a hidden node");
        }
        if (!n->UI_IsEnabled()) {
            Fail(id, n == node.get() ? "is disabled" : "is inside a disabled node");
        }
    }
    if (node->GetWindow() != &window) {
        Fail(id, "is not in this window");
    }
    return *node;  // the window's tree keeps it alive
}

moxcore::geom::PointF HeadlessDriver::NodeCentre(const std::string& id) const {
    return Centre(FindReachableNode(id).UI_GetWindowRectF());
}

// Walks up from whatever the point hits: a hit on the node's own child counts as the node, whereas
// a hit on something lying over it, or on nothing, throws.
void HeadlessDriver::CheckFrontMost(const ui::UI_Node& node, moxcore::geom::PointF point) const {
    const ui::UI_Node* hit = window.UI_HitTest(point);
    for (const ui::UI_Node* n = hit; n != nullptr; n = n->GetParent()) {
        if (n == &node) {
            return;
        }
    }
    Fail(node.GetID(), "is covered or outside the window at its centre");
}

void HeadlessDriver::ClickNode(const std::string& id, ui::Modifiers modifiers) {
    const moxcore::geom::PointF point = NodeCentre(id);
    // Checked before clicking, as the click goes to whatever lies at the point and would otherwise
    // land on the covering node.
    CheckFrontMost(FindReachableNode(id), point);
    Click(point, modifiers);
}

void HeadlessDriver::DoubleClickNode(const std::string& id, ui::Modifiers modifiers) {
    const moxcore::geom::PointF point = NodeCentre(id);
    CheckFrontMost(FindReachableNode(id), point);
    DoubleClick(point, modifiers);
}

// Opens the popup with one click and picks the entry with a second, as a person would. The index
// counts from 0: with three items 2 is the last, and 3 throws before anything is clicked.
void HeadlessDriver::PickPopupEntry(const std::string& id, std::int32_t index) {
    auto* popup = dynamic_cast<controls::UI_Popup*>(&FindReachableNode(id));
    if (popup == nullptr) {
        Fail(id, "is not a popup");
    }
    if (index < 0 || index >= static_cast<std::int32_t>(popup->GetItems().size())) {
        Fail(id, "has no entry " + std::to_string(index));
    }
    // Holds a reference across the click, whose handlers may change the tree, because the popup is
    // still compared with the menu's owner afterwards.
    boost::intrusive_ptr<controls::UI_Popup> keep(popup);
    ClickNode(id);
    controls::UI_PopupMenu* menu = OpenMenuOf(window, *popup);
    if (menu == nullptr) {
        Fail(id, "opened no menu");
    }
    Click(Centre(menu->GetItemRect(static_cast<std::size_t>(index))));
}

}  // namespace moxui::backend
