#pragma once

#include <boost/intrusive_ptr.hpp>
#include <string>
#include <vector>

#include "moxcore/geom/Rect.h"
#include "moxcore/utility/RefCountedObject.h"
#include "moxui/ui/Event.h"

namespace moxui::accessibility {
class AccessibleRows;
}
namespace moxui::pictor {
class SupplierInterface;
}

namespace moxui::ui {

class NodeArchive;
class OS_Window;

// A node of a window's tree: the base of every view, control and window.
//
// Ownership: a node is reference counted and held through boost::intrusive_ptr. A parent owns
// its children (it holds an intrusive_ptr to each); the parent pointer is a raw back-pointer
// that the parent clears when it drops the child, so a child never outlives knowledge of its
// parent.
//
// Geometry: the local rectangle is (left, top, width, height) in the parent's coordinates. A
// node's own coordinates put its top-left at (0, 0). Children are not clipped when stored, but
// hit testing only finds a child inside its parent's bounds, as drawing will clip it.
//
// Visibility and enabled state are the node's own flags; a hidden or disabled node hides or
// disables its whole subtree for hit testing and keyboard focus.
class UI_Node : public moxcore::utility::RefCountedObject {
public:
    using Ptr = boost::intrusive_ptr<UI_Node>;
    using ConstPtr = boost::intrusive_ptr<const UI_Node>;

    UI_Node();
    ~UI_Node() override;

    const std::string& GetID() const { return id; }
    void SetID(std::string newID) { id = std::move(newID); }

    // The archive adapter name of the node: the name the layout reader built it from when it
    // came from a layout, otherwise the name of its class ("moxui::controls::UI_TextButton").
    std::string GetAdapterName() const;
    void SetAdapterName(std::string name) { adapterName = std::move(name); }

    // inParent true: the rectangle in the parent's coordinates. false: the same size at (0, 0),
    // the node's own coordinates.
    moxcore::geom::RectF UI_GetLocalRectF(bool inParent = true) const;
    // Stores the rectangle; when it differs from the old one, calls UI_LocalRectChanged.
    void UI_SetLocalRectF(const moxcore::geom::RectF& rect);

    void UI_Hide(bool hide);
    bool UI_IsVisible() const { return visible; }
    void UI_SetDisabled(bool disabled);
    bool UI_IsEnabled() const { return enabled; }
    // True when this node and every parent up to the root are visible and enabled: what a
    // person can reach with the mouse or the keyboard.
    bool UI_IsReachable() const;

    // What assistive clients (screen readers) call the node: the name set here, else the text
    // of the label whose id is set with SetAccessibleLabelID (found in the node's window, read
    // each time, so a label that changes renames the node), else the text the node shows.
    void SetAccessibleName(std::u16string name) { accessibleName = std::move(name); }
    void SetAccessibleLabelID(std::string labelID) { accessibleLabelID = std::move(labelID); }
    const std::string& GetAccessibleLabelID() const { return accessibleLabelID; }
    virtual std::u16string UI_GetAccessibleName() const;
    // The rows a node shows that are not nodes of their own (a tree's), or null: the base.
    virtual accessibility::AccessibleRows* UI_GetAccessibleRows() const;

    const std::u16string& GetTooltip() const { return tooltip; }
    void SetTooltip(std::u16string text) { tooltip = std::move(text); }

    // Appends `child` as the front-most child. A child that has another parent is removed from
    // it first. Adding a node to itself or to one of its descendants throws moxcore Error.
    void AddChild(Ptr child);
    // Removes `child` when it is a direct child; returns whether it was. The child's parent
    // pointer is cleared; a focused or captured node inside it is forgotten by the window.
    bool RemoveChild(UI_Node* child);
    void RemoveAllChildren();
    const std::vector<Ptr>& GetChildren() const { return children; }
    UI_Node* GetParent() const { return parent; }

    // Depth first, this node first, children in order. An empty id finds nothing. A const node
    // gives its nodes as const.
    Ptr GetNodeForID(const std::string& nodeID);
    ConstPtr GetNodeForID(const std::string& nodeID) const;

    // The window this node belongs to (the first OS_Window up the parents, itself included), or
    // null when the node is in no window.
    OS_Window* GetWindow() const;
    // The drawing supplier of the node's window, found through the parents; null outside a
    // window or when the window has none.
    virtual const pictor::SupplierInterface* UI_GetDrawSupplier() const;

    // Point conversion between the node's own coordinates and its window's (the coordinates of
    // the root of its tree when it is in no window).
    moxcore::geom::PointF ConvertToWindow(moxcore::geom::PointF local) const;
    moxcore::geom::PointF ConvertFromWindow(moxcore::geom::PointF windowPoint) const;
    // The node's rectangle in window coordinates.
    moxcore::geom::RectF UI_GetWindowRectF() const;

    // The deepest visible, enabled node at `localPoint` (own coordinates), front-most (last)
    // child first; this node when no child is hit or when the point is the node's own
    // (UI_HitsSelf); null when the point is outside this node or the node is hidden or
    // disabled.
    UI_Node* UI_HitTest(moxcore::geom::PointF localPoint);
    // Whether a point inside the node belongs to the node itself even where a child lies (a
    // scroll view's bars over its content). The base: never.
    virtual bool UI_HitsSelf(moxcore::geom::PointF localPoint) const;

    // Event handlers, called by the window with `where` in this node's own coordinates. Return
    // true when the event was handled; unhandled mouse and key events go on to the parent.
    virtual bool UI_MouseDown(const MouseEvent& event);
    virtual bool UI_MouseUp(const MouseEvent& event);
    virtual bool UI_MouseWheel(const MouseEvent& event);
    // The pointer moved: to the node that took the mouse-down while the button is held (a
    // drag, event.buttonHeld), else to the node under the pointer and up its parents.
    virtual bool UI_MouseMoved(const MouseEvent& event);
    // The pointer came over the node (true) or left it (false); only the deepest node under
    // the pointer is hovered.
    virtual void UI_HoverChanged(bool hovered);
    // Whether the node looks different while the pointer is over it or a node inside it (a
    // button): a hover change damages only such nodes and the hovered ones.
    virtual bool UI_ShowsHover() const { return false; }
    // Whether the node shows the focus of a child of its as its own (a scroll view rings
    // itself for the view it scrolls): a focus change damages it too.
    virtual bool UI_ShowsChildFocus() const { return false; }
    virtual bool UI_KeyDown(const KeyEvent& event);
    // An input method's composition changed (see TextCompositionEvent); to the focused node
    // and up its parents.
    virtual bool UI_TextComposition(const TextCompositionEvent& event);
    // Whether a click on the node gives it the keyboard focus.
    virtual bool UI_WantsFocus() const;
    // Whether Tab stops at the node when it takes the focus at all: true. A control that a
    // shortcut of its own reaches may stay out of the Tab order.
    virtual bool UI_IsInTabOrder() const { return true; }
    // Where Tab places the node among the stops: in reading order (the default), first, or
    // right after another stop it belongs with (a control made apart from a layout); after a
    // node that is no stop now, it keeps its reading order.
    struct TabPlacement {
        enum class Kind { kReadingOrder, kFirst, kAfter };
        Kind kind = Kind::kReadingOrder;
        const UI_Node* after = nullptr;  // for kAfter; not owned
    };
    virtual TabPlacement UI_GetTabPlacement() const { return {}; }
    virtual void UI_FocusChanged(bool hasFocus);

    // Deferred layout: a node whose layout follows state that may change many times between two
    // frames (the rows of a tree) marks itself with UI_SetNeedsLayout instead of laying out at
    // each change. UI_LayoutIfNeeded calls UI_LayoutPending once on every marked node of the
    // subtree, parents first, and clears the marks; a window does it before it routes an event,
    // the renderer before it paints.
    void UI_SetNeedsLayout();
    // Marks the node's rectangle in its window as damaged (see OS_Window::UI_Invalidate);
    // nothing while the node is in no window.
    void UI_Invalidate();
    bool UI_NeedsLayout() const { return needsLayout; }
    void UI_LayoutIfNeeded();

    // Reads the node's stored properties from its archive; an override reads its own section
    // and calls its base's. Throws moxcore Error naming a missing or mistyped key.
    virtual void ReadArchive(const NodeArchive& archive);

protected:
    // Called after the local rectangle changed (position or size).
    virtual void UI_LocalRectChanged();
    // Lays out what the node deferred (see UI_SetNeedsLayout); the base has nothing to do.
    virtual void UI_LayoutPending();
    // The rectangle the node had before the last change: subviews lay out their children by
    // the difference.
    const moxcore::geom::RectF& UI_GetPreviousLocalRectF() const { return previousRect; }
    // Stores a rectangle without notifying; for windows that keep their origin at (0, 0).
    void SetLocalRectSilently(const moxcore::geom::RectF& rect) { rect_ = rect; }
    // The class's own adapter name, used when the node did not come from a layout.
    virtual std::string DefaultAdapterName() const;

private:
    void DetachChild(UI_Node& child);
    // GetNodeForID for either constness of `node`.
    template <typename Node>
    static boost::intrusive_ptr<Node> FindNodeForID(Node& node, const std::string& nodeID);
    // Marks this node and its parents as holding a node that needs layout.
    void MarkSubtreeNeedsLayout();
    void DamageWindow();
    bool IsSelfOrAncestorOf(const UI_Node* node) const;

    std::string id;
    std::string adapterName;
    std::u16string tooltip;
    std::u16string accessibleName;
    std::string accessibleLabelID;
    moxcore::geom::RectF rect_;
    moxcore::geom::RectF previousRect;
    bool visible = true;
    bool enabled = true;
    bool needsLayout = false;
    // This node or one below it needs layout; set on every node up from a marked one.
    bool subtreeNeedsLayout = false;
    std::vector<Ptr> children;
    UI_Node* parent = nullptr;  // back-pointer; the parent owns this node and clears it
};

}  // namespace moxui::ui
