/*
 * Keeps a tree of user interface nodes: parents hold references to their children, children point
 * back with a bare pointer. Rectangles are relative to the parent, so window positions and hit
 * tests add or subtract offsets along the tree. Changes send damage up to the window that contains
 * the node, and layout requests mark the path to the top so that UI_LayoutIfNeeded visits only
 * marked branches. Before a node is detached, hidden or disabled for input, the window is told to
 * forget it and what lies below.
 */
#include "moxui/ui/UI_Node.h"

#include <algorithm>

#include "accessibility/AccessibilityHooks.h"
#include "moxcore/utility/Error.h"
#include "moxui/ui/NodeArchive.h"
#include "moxui/ui/OS_Window.h"

namespace moxui::ui {

namespace {

constexpr const char* kNodeSection = "moxui::ui::UI_Node";

}  // namespace

UI_Node::UI_Node() = default;

UI_Node::~UI_Node() {
    if (accessibility::AccessibilityHooks* hooks = accessibility::GetHooks()) {
        hooks->NodeGone(*this);
    }
    // Children still held elsewhere must not point back at a node that is gone.
    for (const Ptr& child : children) {
        child->parent = nullptr;
    }
}

// A name of its own wins; otherwise the name comes from the node with the label's id, searched
// from the top of the tree. A node that is its own label gets an empty name instead of calling
// itself without end.
std::u16string UI_Node::UI_GetAccessibleName() const {
    if (!accessibleName.empty() || accessibleLabelID.empty()) {
        return accessibleName;
    }
    const UI_Node* top = this;
    while (top->parent != nullptr) {
        top = top->parent;
    }
    const ConstPtr label = top->GetNodeForID(accessibleLabelID);
    return label && label.get() != this ? label->UI_GetAccessibleName() : std::u16string();
}

accessibility::AccessibleRows* UI_Node::UI_GetAccessibleRows() const {
    return nullptr;
}

std::string UI_Node::GetAdapterName() const {
    return adapterName.empty() ? DefaultAdapterName() : adapterName;
}

std::string UI_Node::DefaultAdapterName() const {
    return "moxui::ui::UI_Node";
}

// With inParent the position in the parent is kept; without it the origin is (0, 0), as the node's
// own drawing and hit tests use.
moxcore::geom::RectF UI_Node::UI_GetLocalRectF(bool inParent) const {
    if (inParent) {
        return rect_;
    }
    return {0.0f, 0.0f, rect_.width, rect_.height};
}

void UI_Node::UI_SetLocalRectF(const moxcore::geom::RectF& rect) {
    // An unchanged rectangle causes no damage and no callback, which also stops rectangle handlers
    // that set each other's sizes from going round.
    if (rect == rect_) {
        return;
    }
    // Kept before the callback, which may compare old and new, as OS_Window does to tell a resize
    // from a move.
    previousRect = rect_;
    rect_ = rect;
    DamageWindow();
    UI_LocalRectChanged();
}

void UI_Node::UI_LocalRectChanged() {}

// Two marks work together: needsLayout is for this node alone, subtreeNeedsLayout says that it or
// something below is waiting.
void UI_Node::UI_SetNeedsLayout() {
    needsLayout = true;
    MarkSubtreeNeedsLayout();
    DamageWindow();
}

void UI_Node::UI_Invalidate() {
    if (OS_Window* window = GetWindow()) {
        window->UI_InvalidateRect(UI_GetWindowRectF());
    }
}

void UI_Node::DamageWindow() {
    // What moved, appeared or went may uncover anything around it: all of the window.
    if (OS_Window* window = GetWindow()) {
        window->UI_Invalidate();
    }
}

void UI_Node::MarkSubtreeNeedsLayout() {
    // A marked node's parents are marked already, so the walk stops at the first one.
    for (UI_Node* node = this; node != nullptr && !node->subtreeNeedsLayout; node = node->parent) {
        node->subtreeNeedsLayout = true;
    }
}

void UI_Node::UI_LayoutIfNeeded() {
    if (!subtreeNeedsLayout) {
        return;
    }
    // Both marks are cleared before the work they stand for, so a request made during layout marks
    // the path again and is not lost.
    subtreeNeedsLayout = false;
    // Laying out may drop the last other reference to this node.
    const Ptr keep = moxcore::utility::RetainIfOwned(this);
    if (needsLayout) {
        needsLayout = false;
        UI_LayoutPending();
    }
    // A copy: laying out may add or remove children.
    const std::vector<Ptr> current = children;
    for (const Ptr& child : current) {
        child->UI_LayoutIfNeeded();
    }
}

void UI_Node::UI_LayoutPending() {}

void UI_Node::UI_Hide(bool hide) {
    // True exactly when the state flips: a visible node (true) told to hide (true) changes, and so
    // does a hidden one (false) told to show (false).
    const bool changed = visible == hide;
    visible = !hide;
    if (changed) {
        DamageWindow();
    }
    if (accessibility::AccessibilityHooks* hooks = accessibility::GetHooks(); hooks && changed) {
        hooks->StatesChanged(*this);
    }
    if (hide) {
        // Input pointers into the hidden part must go, or keys would still reach it. The window
        // itself is left out, so hiding it keeps the focus for when it is shown again.
        if (OS_Window* window = GetWindow(); window != nullptr && window != this) {
            window->ForgetSubtree(this);
        }
    }
}

void UI_Node::UI_SetDisabled(bool disabled) {
    const bool changed = enabled == disabled;
    enabled = !disabled;
    if (changed) {
        // Disabling moves nothing, so the node's own rectangle is enough, where hiding damages the
        // whole window.
        UI_Invalidate();
    }
    if (accessibility::AccessibilityHooks* hooks = accessibility::GetHooks(); hooks && changed) {
        hooks->StatesChanged(*this);
    }
    if (disabled) {
        if (OS_Window* window = GetWindow(); window != nullptr && window != this) {
            window->ForgetSubtree(this);
        }
    }
}

bool UI_Node::UI_IsReachable() const {
    for (const UI_Node* node = this; node != nullptr; node = node->parent) {
        if (!node->visible || !node->enabled) {
            return false;
        }
    }
    return true;
}

bool UI_Node::IsSelfOrAncestorOf(const UI_Node* node) const {
    for (; node != nullptr; node = node->parent) {
        if (node == this) {
            return true;
        }
    }
    return false;
}

void UI_Node::AddChild(Ptr child) {
    if (!child) {
        moxcore::utility::ThrowError("UI_Node::AddChild: null child");
    }
    // Without this test a node added below itself would close a ring, and each walk up the parents
    // would never end.
    if (child->IsSelfOrAncestorOf(this)) {
        moxcore::utility::ThrowError("UI_Node::AddChild: a node cannot contain itself");
    }
    if (child->parent != nullptr) {
        // The old parent lets go first, so a node is never in two lists. Adding a child again to
        // the same parent moves it to the end, which puts it in front for hit tests. The argument
        // keeps it alive meanwhile.
        child->parent->RemoveChild(child.get());
    }
    child->parent = this;
    // Read now, because child is empty after the move below.
    const bool childNeedsLayout = child->subtreeNeedsLayout;
    children.push_back(std::move(child));
    DamageWindow();
    if (childNeedsLayout) {
        // A mark set while the child had no parent went no higher than the child; it has to be
        // carried up from here.
        MarkSubtreeNeedsLayout();
    }
    if (accessibility::AccessibilityHooks* hooks = accessibility::GetHooks()) {
        hooks->ChildAdded(*this, *children.back());
    }
}

void UI_Node::DetachChild(UI_Node& child) {
    if (OS_Window* window = GetWindow()) {
        // Comes before the parent pointer is cleared, as the window finds its focus, hover and
        // capture in the subtree by walking up through it.
        window->ForgetSubtree(&child);
        window->UI_Invalidate();
    }
    child.parent = nullptr;
    if (accessibility::AccessibilityHooks* hooks = accessibility::GetHooks()) {
        hooks->ChildRemoved(*this, child);
    }
}

bool UI_Node::RemoveChild(UI_Node* child) {
    auto found = std::find_if(children.begin(), children.end(),
                              [child](const Ptr& c) { return c.get() == child; });
    if (found == children.end()) {
        return false;
    }
    Ptr keep = *found;  // the child lives until it is fully detached
    children.erase(found);
    DetachChild(*keep);
    return true;
}

void UI_Node::RemoveAllChildren() {
    std::vector<Ptr> removed;
    // Handlers called while detaching then see a node that is already empty, and cannot disturb
    // the loop; the local list keeps the children alive.
    removed.swap(children);
    for (const Ptr& child : removed) {
        DetachChild(*child);
    }
}

// Searches depth first, a node before its children, so the first of several equal ids wins. One
// template serves the const and non-const lookups.
template <typename Node>
boost::intrusive_ptr<Node> UI_Node::FindNodeForID(Node& node, const std::string& nodeID) {
    // Nodes without an id hold an empty one, so an empty search must not match them.
    if (nodeID.empty()) {
        return nullptr;
    }
    if (node.id == nodeID) {
        return boost::intrusive_ptr<Node>(&node);
    }
    for (const Ptr& child : node.children) {
        Node& next = *child;
        if (boost::intrusive_ptr<Node> found = FindNodeForID(next, nodeID)) {
            return found;
        }
    }
    return nullptr;
}

UI_Node::Ptr UI_Node::GetNodeForID(const std::string& nodeID) {
    return FindNodeForID(*this, nodeID);
}

UI_Node::ConstPtr UI_Node::GetNodeForID(const std::string& nodeID) const {
    return FindNodeForID(*this, nodeID);
}

// The search includes the node itself, so a window returns itself; a detached tree returns null.
OS_Window* UI_Node::GetWindow() const {
    for (const UI_Node* node = this; node != nullptr; node = node->parent) {
        if (auto* window = dynamic_cast<const OS_Window*>(node)) {
            return const_cast<OS_Window*>(window);
        }
    }
    return nullptr;
}

const pictor::SupplierInterface* UI_Node::UI_GetDrawSupplier() const {
    return parent != nullptr ? parent->UI_GetDrawSupplier() : nullptr;
}

// For a button at (10, 5) in a panel at (30, 20), the local point (2, 3) becomes (42, 28). The
// topmost node's own offset is left out.
moxcore::geom::PointF UI_Node::ConvertToWindow(moxcore::geom::PointF local) const {
    // The window's own rectangle is its origin; only nodes below it add their offsets.
    for (const UI_Node* node = this; node->parent != nullptr; node = node->parent) {
        local.x += node->rect_.left;
        local.y += node->rect_.top;
    }
    return local;
}

moxcore::geom::PointF UI_Node::ConvertFromWindow(moxcore::geom::PointF windowPoint) const {
    moxcore::geom::PointF origin = ConvertToWindow({0.0f, 0.0f});
    return {windowPoint.x - origin.x, windowPoint.y - origin.y};
}

moxcore::geom::RectF UI_Node::UI_GetWindowRectF() const {
    moxcore::geom::PointF origin = ConvertToWindow({0.0f, 0.0f});
    return {origin.x, origin.y, rect_.width, rect_.height};
}

UI_Node* UI_Node::UI_HitTest(moxcore::geom::PointF localPoint) {
    // A point outside a node never reaches its children, even where they stick out. A hidden or
    // disabled node lets the point through to what lies behind it or to its parent.
    if (!visible || !enabled || !UI_GetLocalRectF(false).Contains(localPoint)) {
        return nullptr;
    }
    if (UI_HitsSelf(localPoint)) {
        return this;
    }
    // Later children are drawn on top, so the search runs backwards and the front-most one wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const moxcore::geom::RectF& r = (*it)->rect_;
        if (UI_Node* hit = (*it)->UI_HitTest({localPoint.x - r.left, localPoint.y - r.top})) {
            return hit;
        }
    }
    return this;
}

// The default handlers return false, which lets the window offer the event to the parent.
bool UI_Node::UI_MouseDown(const MouseEvent&) {
    return false;
}
bool UI_Node::UI_MouseUp(const MouseEvent&) {
    return false;
}
bool UI_Node::UI_MouseWheel(const MouseEvent&) {
    return false;
}
bool UI_Node::UI_HitsSelf(moxcore::geom::PointF) const {
    return false;
}
bool UI_Node::UI_MouseMoved(const MouseEvent&) {
    return false;
}
void UI_Node::UI_HoverChanged(bool) {}
bool UI_Node::UI_KeyDown(const KeyEvent&) {
    return false;
}
bool UI_Node::UI_TextComposition(const TextCompositionEvent&) {
    return false;
}
bool UI_Node::UI_WantsFocus() const {
    return false;
}
void UI_Node::UI_FocusChanged(bool) {}

void UI_Node::ReadArchive(const NodeArchive& archive) {
    archive.GetSection(kNodeSection);
    SetID(archive.GetString(kNodeSection, "id"));
    UI_SetLocalRectF(archive.GetRect(kNodeSection, "bounds"));
    // An archive without this entry gives a visible node.
    UI_Hide(!archive.FindBool(kNodeSection, "visible").value_or(true));
    SetTooltip(archive.FindText(kNodeSection, "tooltip").value_or(std::u16string()));
}

}  // namespace moxui::ui
