/*
 * Routes input to a tree of nodes and gathers the area that must be repainted. The press, release,
 * wheel, key, move and composition dispatches lay the tree out first, so that they work on current
 * rectangles. Focus, capture and hover are bare pointers into the tree, and ForgetSubtree must
 * clear them before a subtree is unlinked. Damage grows as one bounding rectangle until
 * UI_TakeDamage hands it over. Tooltips wait on a timer that fires from UI_RunDueTimers.
 */
#include "moxui/ui/OS_Window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "accessibility/AccessibilityHooks.h"

namespace moxui::ui {

namespace {

// A node counts as part of its own subtree, and a null node is in none, so callers may pass an
// empty focus, hover or capture.
bool IsInSubtree(const UI_Node* node, const UI_Node* subtree) {
    for (; node != nullptr; node = node->GetParent()) {
        if (node == subtree) {
            return true;
        }
    }
    return false;
}

// Handlers get the point in their own coordinates: for a node at (30, 40) in the window, a press
// at (35, 50) arrives as (5, 10).
MouseEvent Localized(const MouseEvent& windowEvent, const UI_Node& node) {
    MouseEvent local = windowEvent;
    local.where = node.ConvertFromWindow(windowEvent.where);
    return local;
}

}  // namespace

OS_Window::OS_Window() = default;

OS_Window::~OS_Window() {
    focusNode = nullptr;
    captureNode = nullptr;
    hoverNode = nullptr;
}

// Timers are both scheduled and run by this time, so a clock that is set replaces the steady one
// for the two alike.
TimerQueue::Clock::time_point OS_Window::UI_Now() const {
    return clock ? clock() : TimerQueue::Clock::now();
}

void OS_Window::UI_InvalidateRect(const moxcore::geom::RectF& rect) {
    if (rect.width <= 0 || rect.height <= 0) {
        return;
    }
    if (!damage) {
        damage = rect;
        return;
    }
    // The union also covers ground neither rectangle had: {0, 0, 10, 10} and {20, 5, 10, 10}
    // become {0, 0, 30, 15}.
    const float left = std::min(damage->left, rect.left);
    const float top = std::min(damage->top, rect.top);
    const float right = std::max(damage->left + damage->width, rect.left + rect.width);
    const float bottom = std::max(damage->top + damage->height, rect.top + rect.height);
    damage = moxcore::geom::RectF{left, top, right - left, bottom - top};
}

std::optional<moxcore::geom::RectF> OS_Window::UI_TakeDamage() {
    if (damage) {
        const moxcore::geom::RectF area = UI_GetLocalRectF(false);
        // Only the part inside the window is counted, rounded up to whole units: damage from -5 to
        // 15.5 across and 0 to 10 down counts 16 * 10 = 160. The rectangle handed back is not
        // clipped.
        const float width = std::min(damage->Right(), area.width) - std::max(damage->left, 0.0f);
        const float height = std::min(damage->Bottom(), area.height) - std::max(damage->top, 0.0f);
        if (width > 0 && height > 0) {
            paintedArea += static_cast<std::uint64_t>(std::ceil(width)) *
                           static_cast<std::uint64_t>(std::ceil(height));
        }
        // After the area, so that whoever sees the paint counted sees its area too.
        ++paintCount;
    }
    // Taking the damage also clears it, so a second call returns nothing until something is
    // invalidated again.
    return std::exchange(damage, std::nullopt);
}

std::size_t OS_Window::UI_RunDueTimers() {
    // Tasks may read rectangles, so pending layout is settled before they run.
    UI_LayoutIfNeeded();
    return timers.RunDue(UI_Now());
}

std::string OS_Window::DefaultAdapterName() const {
    return "moxui::ui::OS_Window";
}

const pictor::SupplierInterface* OS_Window::UI_GetDrawSupplier() const {
    return drawSupplier;
}

void OS_Window::UI_SetGlobalStructureRect(const moxcore::geom::Rect32& rect) {
    // Stored first because the local rectangle below has no position: UI_LocalRectChanged writes
    // back only width and height, and left and top survive from here.
    structureRect = rect;
    UI_SetLocalRectF({0.0f, 0.0f, static_cast<float>(rect.width), static_cast<float>(rect.height)});
}

void OS_Window::UI_SetPalette(const render::Palette& newPalette) {
    palette = newPalette;
}

void OS_Window::UI_SetMinimumSize(moxcore::geom::PointT<std::int32_t> size) {
    // Negative limits become 0. The window's present size is left alone; the limit takes effect
    // through UI_ClampToMinimumSize.
    minimumSize = {std::max(size.x, 0), std::max(size.y, 0)};
}

moxcore::geom::PointT<std::int32_t> OS_Window::UI_ClampToMinimumSize(
    moxcore::geom::PointT<std::int32_t> size) const {
    // Each axis is raised on its own: with a minimum of 200 x 100, a size of 150 x 300 becomes 200
    // x 300.
    return {std::max(size.x, minimumSize.x), std::max(size.y, minimumSize.y)};
}

void OS_Window::UI_LocalRectChanged() {
    const moxcore::geom::RectF local = UI_GetLocalRectF(true);
    const moxcore::geom::RectF before = UI_GetPreviousLocalRectF();
    // A window's origin is its structure rectangle's; only the size follows the local rect.
    SetLocalRectSilently({0.0f, 0.0f, local.width, local.height});
    structureRect.width = moxcore::geom::RoundToInt32(local.width);
    structureRect.height = moxcore::geom::RoundToInt32(local.height);
    // A change of position alone must not be reported as a change of size.
    if (local.width != before.width || local.height != before.height) {
        UI_SizeChanged(UI_GetLocalRectF(false));
    }
}

void OS_Window::UI_SizeChanged(const moxcore::geom::RectT<float>&) {}

UI_Node::Ptr OS_Window::HoldForHandler(UI_Node* node) const {
    // The handler may take the node out of the tree; the window itself is the caller's.
    return moxcore::utility::RetainIfOwned(node != this ? node : nullptr);
}

// Offers the event to the start node and then to each parent until a handler returns true. The
// result is the node that took it, or null if that node has left the window, so a caller can keep
// the result as its capture without holding a detached node.
UI_Node* OS_Window::BubbleMouse(UI_Node* start, const MouseEvent& event,
                                bool (UI_Node::*handler)(const MouseEvent&)) {
    for (UI_Node* node = start; node != nullptr; node = node->GetParent()) {
        const UI_Node::Ptr keep = HoldForHandler(node);
        if ((node->*handler)(Localized(event, *node))) {
            return IsInSubtree(node, this) ? node : nullptr;
        }
        // The reference in keep ends before the loop steps to the parent, so going on is sound
        // only while the tree itself still holds the node.
        if (!IsInSubtree(node, this)) {
            return nullptr;  // the handler took the node out of the window: stop here
        }
    }
    return nullptr;
}

bool OS_Window::UI_DispatchMouseDown(const MouseEvent& event) {
    UI_LayoutIfNeeded();
    HideTooltip();
    // A new press ends any capture left from a press whose release never arrived.
    captureNode = nullptr;
    UI_Node* hit = UI_HitTest(event.where);
    if (hit == nullptr) {
        return false;
    }
    // Focus goes to the nearest node at or above the hit that wants it; if none does, the focus
    // stays where it was.
    for (UI_Node* node = hit; node != nullptr; node = node->GetParent()) {
        if (node->UI_WantsFocus()) {
            UI_SetFocus(node);
            break;
        }
    }
    // The focus change may have changed the tree; hit again so the event lands on what is there.
    hit = UI_HitTest(event.where);
    if (hit == nullptr) {
        return false;
    }
    // The node that took the press gets the matching release and the moves in between, even when
    // the pointer has left its rectangle.
    captureNode = BubbleMouse(hit, event, &UI_Node::UI_MouseDown);
    return captureNode != nullptr;
}

bool OS_Window::UI_DispatchMouseUp(const MouseEvent& event) {
    UI_LayoutIfNeeded();
    UI_Node* target = captureNode;
    // Cleared before the handler runs, so a dispatch started from within it does not find the old
    // capture.
    captureNode = nullptr;
    if (target == nullptr) {
        return false;
    }
    const UI_Node::Ptr keep = HoldForHandler(target);
    return target->UI_MouseUp(Localized(event, *target));
}

bool OS_Window::UI_DispatchMouseWheel(const MouseEvent& event) {
    UI_LayoutIfNeeded();
    HideTooltip();
    UI_Node* hit = UI_HitTest(event.where);
    return hit != nullptr && BubbleMouse(hit, event, &UI_Node::UI_MouseWheel) != nullptr;
}

bool OS_Window::UI_DispatchKeyDown(const KeyEvent& event) {
    UI_LayoutIfNeeded();
    HideTooltip();
    // Without a focus the window itself gets the key, so its own shortcuts still work.
    UI_Node* start = focusNode != nullptr ? focusNode : this;
    for (UI_Node* node = start; node != nullptr; node = node->GetParent()) {
        const UI_Node::Ptr keep = HoldForHandler(node);
        if (node->UI_KeyDown(event)) {
            return true;
        }
        // The window is the last to be asked. The walk also ends if the handler took the node out,
        // since its parent chain no longer leads here.
        if (node == this || !IsInSubtree(node, this)) {
            break;
        }
    }
    return false;
}

bool OS_Window::UI_DispatchMouseMoved(const MouseEvent& event) {
    UI_LayoutIfNeeded();
    // During a drag the capturing node alone gets the move: no bubbling, and hover and tooltip
    // stay as they were.
    if (event.buttonHeld && captureNode != nullptr) {
        UI_Node* target = captureNode;
        const UI_Node::Ptr keep = HoldForHandler(target);
        return target->UI_MouseMoved(Localized(event, *target));
    }
    UI_Node* hit = UI_HitTest(event.where);
    SetHover(hit);
    PointerRests(event.where);
    return hit != nullptr && BubbleMouse(hit, event, &UI_Node::UI_MouseMoved) != nullptr;
}

void OS_Window::UI_DispatchMouseLeft() {
    SetHover(nullptr);
    HideTooltip();
}

void OS_Window::PointerRests(moxcore::geom::PointF where) {
    pointer = where;
    if (tooltip && tooltip->source.Contains(where)) {
        return;  // moving within what the tooltip tells of keeps it
    }
    HideTooltip();
    // The timer starts again at each move: the tooltip waits for the pointer to rest.
    tooltipTimer = timers.Schedule(UI_Now() + kTooltipDelay, [this] {
        tooltipTimer = 0;
        ShowTooltip();
    });
}

// Moving from one button to its neighbour in the same panel damages the two buttons but not the
// panel, which was under the pointer before and after. When the pointer leaves the window, the
// target is null, nothing is shared, and the walk runs up to the window.
void OS_Window::DamageHoverChange(const UI_Node* from, const UI_Node* to) {
    // Below the deepest node both ways share, each node's "the pointer is over it" changed.
    const UI_Node* shared = from;
    while (shared != nullptr && !IsInSubtree(to, shared)) {
        shared = shared->GetParent();
    }
    for (const UI_Node* end : {from, to}) {
        for (const UI_Node* node = end; node != nullptr && node != shared && node != this;
             node = node->GetParent()) {
            // The node at either end is damaged in any case, its parents only if they draw hover.
            if (node == end || node->UI_ShowsHover()) {
                UI_InvalidateRect(node->UI_GetWindowRectF());
            }
        }
    }
}

// The ring is drawn outside the node, so its rectangle is widened by the margin on all four sides:
// the origin moves out by one margin and each size grows by two. A parent that shows its child's
// focus is damaged the same way.
void OS_Window::DamageFocusOf(const UI_Node* node) {
    if (node == nullptr || node == this) {
        return;
    }
    const auto ringed = [](const UI_Node& shown) {
        moxcore::geom::RectF rect = shown.UI_GetWindowRectF();
        return moxcore::geom::RectF{rect.left - kFocusDamageMargin, rect.top - kFocusDamageMargin,
                                    rect.width + 2 * kFocusDamageMargin,
                                    rect.height + 2 * kFocusDamageMargin};
    };
    UI_InvalidateRect(ringed(*node));
    if (const UI_Node* parent = node->GetParent();
        parent != nullptr && parent != this && parent->UI_ShowsChildFocus()) {
        UI_InvalidateRect(ringed(*parent));
    }
}

void OS_Window::HideTooltip() {
    // Cancelling an id that has already run or was never scheduled does nothing, so this may be
    // called at any time.
    timers.Cancel(tooltipTimer);
    tooltipTimer = 0;
    if (tooltip) {
        tooltip.reset();
        UI_Invalidate();
    }
}

void OS_Window::ShowTooltip() {
    // The text a paint shortened under the pointer, the front-most (last drawn) first.
    for (auto it = shortened.rbegin(); it != shortened.rend(); ++it) {
        if (it->rect.Contains(pointer)) {
            tooltip = Tooltip{it->text, pointer, it->rect};
            UI_Invalidate();
            return;
        }
    }
    // With no shortened text here, the nearest node from the hovered one upwards that has a
    // tooltip supplies it. Its rectangle becomes the source, within which PointerRests keeps the
    // tooltip up.
    for (const UI_Node* node = hoverNode; node != nullptr; node = node->GetParent()) {
        if (!node->GetTooltip().empty()) {
            tooltip = Tooltip{node->GetTooltip(), pointer, node->UI_GetWindowRectF()};
            UI_Invalidate();
            return;
        }
    }
}

void OS_Window::SetHover(UI_Node* node) {
    if (node == hoverNode) {
        return;
    }
    UI_Node* old = hoverNode;
    // The new hover and the damage are settled before the handlers run, as these may change the
    // tree or call back into the window.
    hoverNode = node;
    DamageHoverChange(old, node);
    if (old != nullptr) {
        const UI_Node::Ptr keep = HoldForHandler(old);
        old->UI_HoverChanged(false);
    }
    // The old node's handler may have moved the hover or removed the new node; then the new one
    // must not be told that it is hovered.
    if (node != nullptr && hoverNode == node) {
        const UI_Node::Ptr keep = HoldForHandler(node);
        node->UI_HoverChanged(true);
    }
}

bool OS_Window::UI_DispatchTextComposition(const TextCompositionEvent& event) {
    UI_LayoutIfNeeded();
    // Composition needs a text target, so unlike a key it does not fall back to the window when
    // nothing has the focus.
    for (UI_Node* node = focusNode; node != nullptr; node = node->GetParent()) {
        const UI_Node::Ptr keep = HoldForHandler(node);
        if (node->UI_TextComposition(event)) {
            return true;
        }
        if (node == this || !IsInSubtree(node, this)) {
            break;
        }
    }
    return false;
}

void OS_Window::UI_SetFocus(UI_Node* node) {
    if (node != nullptr && (!IsInSubtree(node, this) || !node->UI_IsReachable())) {
        // A node outside the window, or one that is hidden or disabled itself or through a parent,
        // clears the focus instead of taking it.
        node = nullptr;
    }
    if (node == focusNode) {
        return;
    }
    UI_Node* old = focusNode;
    focusNode = node;
    DamageFocusOf(old);
    DamageFocusOf(node);
    if (old != nullptr) {
        old->UI_FocusChanged(false);
    }
    // The old node's handler may have set another focus in a nested call; telling this node it has
    // the focus would then be wrong.
    if (node != nullptr && focusNode == node) {
        node->UI_FocusChanged(true);
    }
    if (accessibility::AccessibilityHooks* hooks = accessibility::GetHooks()) {
        // Reports the current focus, not the requested node, for the same reason.
        hooks->FocusChanged(*this, focusNode);
    }
}

// Must run while the subtree is still linked, since membership is found by walking up the parents.
// Each pointer is cleared before its handler is called, so the handler sees the window without the
// old hover or focus. Nothing outside the subtree is touched.
void OS_Window::ForgetSubtree(const UI_Node* subtree) {
    if (IsInSubtree(captureNode, subtree)) {
        captureNode = nullptr;
    }
    if (IsInSubtree(hoverNode, subtree)) {
        UI_Node* old = hoverNode;
        hoverNode = nullptr;
        old->UI_HoverChanged(false);
    }
    if (IsInSubtree(focusNode, subtree)) {
        UI_Node* old = focusNode;
        focusNode = nullptr;
        old->UI_FocusChanged(false);
    }
}

}  // namespace moxui::ui
