/*
 * Presents the nodes of a dialog's view tree to assistive technology as ATK objects, with names,
 * children, states, relations, geometry and focus. MakeNodeObject picks an object type from the
 * node's kind and records what was last shown; the Notify functions later compare the node with
 * that record and emit just the differences. Objects do not own their nodes. MakeDefunct has to
 * cut the link when a node goes, after which the methods give empty or defunct answers. Trees
 * answer with rows and combo boxes with one menu, in place of the node's own children.
 */
#if MOXUI_HAVE_ATK

#include <algorithm>

#include "accessibility/AtkHostRoot.h"
#include "accessibility/AtkObjectParts.h"
#include "moxui/backend/CautionAlert.h"
#include "moxui/controls/UI_ContextMenu.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/controls/UI_InteractiveControlView.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_PopupMenu.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/ui/OS_Window.h"
#include "moxui/ui/UI_Dialog.h"

// GLib's type macros cast between function types by design.
#pragma GCC diagnostic ignored "-Wcast-function-type"
#pragma GCC visibility push(hidden)

namespace moxui::accessibility {

// ---- Node objects: the AtkObject part -----------------------------------------------------------

void mox_node_component_init(AtkComponentIface* iface);

// Base type of the window, button and combo objects. The component setup is declared above because
// the macro names it before its definition.
G_DEFINE_TYPE_WITH_CODE(MoxNode, mox_node, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, mox_node_component_init))

const gchar* NodeGetName(AtkObject* object) {
    MoxNode* self = AsNode(object);
    if (self->node == nullptr) {
        return nullptr;
    }
    // Windows are named by their title; other nodes supply an accessible name of their own.
    if (const auto* window = dynamic_cast<const ui::OS_Window*>(self->node)) {
        return Keep(self->name, UTF16to8(window->UI_GetTitle()));
    }
    return Keep(self->name, UTF16to8(self->node->UI_GetAccessibleName()));
}

const gchar* NodeGetDescription(AtkObject* object) {
    MoxNode* self = AsNode(object);
    // An alert is described by its message, so that a reader says it as the alert appears.
    if (dynamic_cast<const backend::CautionAlert*>(self->node) != nullptr) {
        const ui::UI_Node::Ptr message = self->node->GetNodeForID("AlertMessage");
        return Keep(self->description, UTF16to8(TextOfNode(message.get())));
    }
    // Reached with a null node too, since the cast above gives null for it, so the test is needed
    // here.
    return self->node != nullptr ? Keep(self->description, UTF16to8(self->node->GetTooltip()))
                                 : nullptr;
}

gint NodeGetNChildren(AtkObject* object) {
    MoxNode* self = AsNode(object);
    if (self->node == nullptr) {
        return 0;
    }
    // Rows take precedence over child nodes. `rowsRead` records that a client has looked at the
    // rows, here and in NodeRefChild.
    if (AccessibleRows* rows = RowsOf(self)) {
        self->rowsRead = TRUE;
        // ATK counts in gint, so a larger row count is capped at G_MAXINT instead of turning
        // negative.
        return static_cast<gint>(std::min<std::size_t>(rows->CountRows(), G_MAXINT));
    }
    // Must agree with NodeRefChild, which hands out the menu at index 0 and nothing else for a
    // combo box.
    if (self->kind == NodeKind::kCombo) {
        return 1;
    }
    return static_cast<gint>(self->node->GetChildren().size());
}

// Follows the same order of cases as NodeGetNChildren: rows, then the combo's menu, then child
// nodes. Change both together, or counts and children stop matching. Each object returned carries
// a new reference for the caller.
AtkObject* NodeRefChild(AtkObject* object, gint index) {
    MoxNode* self = AsNode(object);
    if (self->node == nullptr || index < 0) {
        return nullptr;
    }
    if (AccessibleRows* rows = RowsOf(self)) {
        self->rowsRead = TRUE;
        Row* row = rows->GetRowAt(static_cast<std::size_t>(index));
        AtkObject* child = row != nullptr ? RowObject(self, row) : nullptr;
        return child != nullptr ? ATK_OBJECT(g_object_ref(child)) : nullptr;
    }
    if (self->kind == NodeKind::kCombo) {
        if (index != 0) {
            return nullptr;
        }
        // Made on first request and kept until NodeFinalize, so clients see one menu object for
        // the combo's lifetime.
        if (self->menu == nullptr) {
            self->menu = MakeMenuObject(self);
        }
        return ATK_OBJECT(g_object_ref(self->menu));
    }
    const auto& children = self->node->GetChildren();
    if (static_cast<std::size_t>(index) >= children.size()) {
        return nullptr;
    }
    return ATK_OBJECT(g_object_ref(ObjectForNode(children[static_cast<std::size_t>(index)].get())));
}

// Returns the parent without adding a reference, unlike NodeRefChild, because ATK's get_parent
// lends its result.
AtkObject* NodeGetParent(AtkObject* object) {
    MoxNode* self = AsNode(object);
    if (self->node == nullptr) {
        return nullptr;
    }
    if (self->node->GetParent() != nullptr) {
        return ObjectForNode(self->node->GetParent());
    }
    // A node without a parent hangs under the application root only while it is an open window; a
    // detached subtree has no accessible parent.
    return IsOpenWindow(dynamic_cast<const ui::OS_Window*>(self->node)) ? GetRoot() : nullptr;
}

gint NodeGetIndexInParent(AtkObject* object) {
    MoxNode* self = AsNode(object);
    if (self->node == nullptr) {
        return -1;
    }
    if (const ui::UI_Node* parent = self->node->GetParent()) {
        const auto& siblings = parent->GetChildren();
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == self->node) {
                return static_cast<gint>(i);
            }
        }
        return -1;
    }
    // Open windows follow the host toolkit's own children under the root. With three of those, the
    // second open window gets 3 + 1 = 4, the index at which the root hands it out.
    const auto& open = OpenWindows();
    const auto found = std::find(open.begin(), open.end(), self->node);
    return found == open.end() ? -1 : CountHostChildren() + static_cast<gint>(found - open.begin());
}

// The listed kinds are focusable whatever the node says; the rest ask the node, so `node` must not
// be null here.
bool IsFocusable(const MoxNode* self) {
    switch (self->kind) {
        case NodeKind::kButton:
        case NodeKind::kCombo:
        case NodeKind::kEdit:
        case NodeKind::kTree:
            return true;
        default:
            return self->node->UI_WantsFocus();
    }
}

// Adds the states that do not depend on kind. The caller has already ruled out a null node.
void AddNodeStates(const MoxNode* self, AtkStateSet* set) {
    const ui::UI_Node& node = *self->node;
    ui::OS_Window* window = node.GetWindow();
    if (ChainEnabled(node)) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    // VISIBLE is the node's own flag, while SHOWING also needs the chain check and an open window.
    // A visible node in a closed window is thus VISIBLE but not SHOWING.
    if (node.UI_IsVisible()) {
        atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    }
    if (ChainVisible(node) && IsOpenWindow(window)) {
        atk_state_set_add_state(set, ATK_STATE_SHOWING);
    }
    if (IsFocusable(self)) {
        atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
    }
    if (window != nullptr && window->UI_GetFocus() == &node) {
        atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    }
    // The OK button of a dialog is the one marked as default; a window that is no dialog gives
    // null and marks nothing.
    if (const auto* dialog = dynamic_cast<const ui::UI_Dialog*>(window);
        dialog != nullptr && dialog->GetOkButton() == &node) {
        atk_state_set_add_state(set, ATK_STATE_DEFAULT);
    }
}

void AddKindStates(const MoxNode* self, AtkStateSet* set) {
    switch (self->kind) {
        case NodeKind::kWindow:
            atk_state_set_add_state(set, ATK_STATE_MODAL);
            // The last entry of OpenWindows counts as the active window, so at most one window has
            // this state. The emptiness test guards back(), which needs an element.
            if (!OpenWindows().empty() && OpenWindows().back() == self->node) {
                atk_state_set_add_state(set, ATK_STATE_ACTIVE);
            }
            break;
        case NodeKind::kTree:
            // Not "manages descendants": the bridge drops the children-changed events of such
            // an object, and a reader is to hear rows arrive as a project opens.
            if (self->rows != nullptr && self->rows->IsMultiSelect()) {
                atk_state_set_add_state(set, ATK_STATE_MULTISELECTABLE);
            }
            break;
        case NodeKind::kEdit:
            atk_state_set_add_state(set, ATK_STATE_EDITABLE);
            atk_state_set_add_state(set, ATK_STATE_SINGLE_LINE);
            break;
        case NodeKind::kLabel:
            if (const auto* label = dynamic_cast<const controls::UI_StaticText*>(self->node)) {
                atk_state_set_add_state(
                    set, label->IsMultiLine() ? ATK_STATE_MULTI_LINE : ATK_STATE_SINGLE_LINE);
            }
            break;
        default:
            break;
    }
}

// Builds a new set on each call, which the caller must unref. A defunct object reports DEFUNCT
// alone, and the helpers below rely on this early return.
AtkStateSet* NodeRefStateSet(AtkObject* object) {
    MoxNode* self = AsNode(object);
    AtkStateSet* set = atk_state_set_new();
    if (self->node == nullptr) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    AddNodeStates(self, set);
    AddKindStates(self, set);
    return set;
}

// Each AddAttribute call returns the list to carry on with, so its result must be kept. The
// toolkit entry is given even for a defunct object.
AtkAttributeSet* NodeGetAttributes(AtkObject* object) {
    MoxNode* self = AsNode(object);
    AtkAttributeSet* set = AddAttribute(nullptr, "toolkit", "moxui");
    if (self->node != nullptr && !self->node->GetID().empty()) {
        set = AddAttribute(set, "id", self->node->GetID());
    }
    return set;
}

// A node without a parent is its own top, so this also works for detached trees.
const ui::UI_Node& TopOf(const ui::UI_Node& node) {
    const ui::UI_Node* top = &node;
    while (top->GetParent() != nullptr) {
        top = top->GetParent();
    }
    return *top;
}

// The label's side: every node of its tree that it names.
void AddLabelFor(const ui::UI_Node& label, const ui::UI_Node& node, AtkRelationSet* set) {
    if (&node != &label && node.GetAccessibleLabelID() == label.GetID()) {
        atk_relation_set_add_relation_by_type(set, ATK_RELATION_LABEL_FOR,
                                              ObjectForNode(const_cast<ui::UI_Node*>(&node)));
    }
    // Walks the whole tree below `node`, since a label may name several nodes at any depth.
    for (const ui::UI_Node::Ptr& child : node.GetChildren()) {
        AddLabelFor(label, *child, set);
    }
}

// Gives both directions of labelling: a label lists the nodes that name its ID, and a labelled
// node points back at its label. Both searches start at the top of the tree, so the two may sit in
// different branches.
AtkRelationSet* NodeRefRelationSet(AtkObject* object) {
    MoxNode* self = AsNode(object);
    AtkRelationSet* set = atk_relation_set_new();
    if (self->node == nullptr) {
        return set;
    }
    const ui::UI_Node& top = TopOf(*self->node);
    // The ID must not be empty: nodes without a label have an empty label ID, and all of them
    // would match.
    if (self->kind == NodeKind::kLabel && !self->node->GetID().empty()) {
        AddLabelFor(*self->node, top, set);
    }
    if (self->node->GetAccessibleLabelID().empty()) {
        return set;
    }
    const ui::UI_Node::ConstPtr label = top.GetNodeForID(self->node->GetAccessibleLabelID());
    // An ID that matches no node simply adds no relation.
    if (label) {
        AtkObject* target = ObjectForNode(const_cast<ui::UI_Node*>(label.get()));
        atk_relation_set_add_relation_by_type(set, ATK_RELATION_LABELLED_BY, target);
    }
    return set;
}

// The menu can outlive this object if a client holds it, so its back pointer is cleared before the
// reference is dropped. Chaining to the parent class comes last because it ends the instance's
// life.
void NodeFinalize(GObject* object) {
    MoxNode* self = AsNode(object);
    LetRowsGo(self);
    if (self->menu != nullptr) {
        reinterpret_cast<MoxMenu*>(self->menu)->combo = nullptr;
        g_object_unref(self->menu);
    }
    delete self->shownText;
    g_free(self->name);
    g_free(self->description);
    G_OBJECT_CLASS(mox_node_parent_class)->finalize(object);
}

void mox_node_init(MoxNode*) {}

// Subtypes inherit these methods, so a change here reaches windows, buttons and combo boxes as
// well.
void mox_node_class_init(MoxNodeClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = NodeGetName;
    atk->get_description = NodeGetDescription;
    atk->get_n_children = NodeGetNChildren;
    atk->ref_child = NodeRefChild;
    atk->get_parent = NodeGetParent;
    atk->get_index_in_parent = NodeGetIndexInParent;
    atk->ref_state_set = NodeRefStateSet;
    atk->get_attributes = NodeGetAttributes;
    atk->ref_relation_set = NodeRefRelationSet;
    G_OBJECT_CLASS(klass)->finalize = NodeFinalize;
}

// ---- Node objects: component --------------------------------------------------------------------

void NodeGetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                    AtkCoordType type) {
    MoxNode* self = AsNode(component);
    const moxcore::geom::RectF inWindow =
        self->node != nullptr ? self->node->UI_GetWindowRectF() : moxcore::geom::RectF{};
    // The parent object goes along because `type` may ask for coordinates relative to it. A
    // defunct object passes a null node and an empty rectangle.
    GiveExtents(self->node, inWindow, NodeGetParent(ATK_OBJECT(self)), type, x, y, width, height);
}

gboolean NodeGrabFocus(AtkComponent* component) {
    MoxNode* self = AsNode(component);
    ui::OS_Window* window = self->node != nullptr ? self->node->GetWindow() : nullptr;
    // A null node gives a null window, so this first test also protects the two uses of the node
    // after it.
    if (window == nullptr || !self->node->UI_IsReachable() || !IsFocusable(self)) {
        return FALSE;
    }
    window->UI_SetFocus(self->node);
    // Reads the focus back instead of assuming success, so the client gets TRUE only if the node
    // really holds it.
    return window->UI_GetFocus() == self->node;
}

AtkLayer NodeGetLayer(AtkComponent* component) {
    return AsNode(component)->kind == NodeKind::kWindow ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

void mox_node_component_init(AtkComponentIface* iface) {
    iface->get_extents = NodeGetExtents;
    iface->grab_focus = NodeGrabFocus;
    iface->get_layer = NodeGetLayer;
}

// ---- Windows ------------------------------------------------------------------------------------

void mox_window_window_init(AtkWindowIface*) {}

// AtkWindow brings signals and no methods to fill in, hence the empty interface setup above.
G_DEFINE_TYPE_WITH_CODE(MoxWindow, mox_window, mox_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, mox_window_window_init))

void mox_window_init(MoxWindow*) {}
void mox_window_class_init(MoxWindowClass*) {}

// ---- What the bridge calls: kinds, roles, making objects, change events -------------------------

NodeKind KindOfNode(const ui::UI_Node& node) {
    if (dynamic_cast<const ui::OS_Window*>(&node) != nullptr) {
        return NodeKind::kWindow;
    }
    if (node.UI_GetAccessibleRows() != nullptr) {
        return NodeKind::kTree;
    }
    if (dynamic_cast<const controls::UI_Popup*>(&node) != nullptr) {
        return NodeKind::kCombo;
    }
    if (dynamic_cast<const controls::UI_InteractiveControlView*>(&node) != nullptr) {
        return NodeKind::kButton;
    }
    if (dynamic_cast<const controls::UI_EditText*>(&node) != nullptr) {
        return NodeKind::kEdit;
    }
    if (dynamic_cast<const controls::UI_StaticText*>(&node) != nullptr) {
        return NodeKind::kLabel;
    }
    return NodeKind::kPlain;
}

AtkRole RoleOfNode(const ui::UI_Node& node) {
    // Without a default case, a compiler that warns about switches can point out a newly added
    // kind. Plain nodes leave the switch and are told apart by class, then by ID.
    switch (KindOfNode(node)) {
        case NodeKind::kWindow:
            return dynamic_cast<const backend::CautionAlert*>(&node) != nullptr ? ATK_ROLE_ALERT
                                                                                : ATK_ROLE_DIALOG;
        case NodeKind::kTree:
            return ATK_ROLE_TREE_TABLE;
        case NodeKind::kCombo:
            return ATK_ROLE_COMBO_BOX;
        case NodeKind::kButton:
            return ATK_ROLE_PUSH_BUTTON;
        case NodeKind::kEdit:
            return ATK_ROLE_ENTRY;
        case NodeKind::kLabel:
            return ATK_ROLE_LABEL;
        case NodeKind::kPlain:
            break;
    }
    if (dynamic_cast<const controls::UI_PopupMenu*>(&node) != nullptr ||
        dynamic_cast<const controls::UI_ContextMenu*>(&node) != nullptr) {
        return ATK_ROLE_MENU;
    }
    if (dynamic_cast<const controls::UI_ScrollView*>(&node) != nullptr) {
        return ATK_ROLE_SCROLL_PANE;
    }
    return node.GetID() == "CautionIcon" ? ATK_ROLE_ICON : ATK_ROLE_PANEL;
}

// Returns an object with its creation reference. The node is stored without a count, so
// MakeDefunct must be called before the node goes away.
AtkObject* MakeNodeObject(ui::UI_Node& node) {
    const NodeKind kind = KindOfNode(node);
    GType type = mox_node_get_type();
    switch (kind) {
        case NodeKind::kWindow:
            type = mox_window_get_type();
            break;
        case NodeKind::kButton:
            type = mox_button_get_type();
            break;
        case NodeKind::kCombo:
            type = mox_combo_get_type();
            break;
        case NodeKind::kLabel:
            type = mox_label_get_type();
            break;
        case NodeKind::kEdit:
            type = mox_edit_get_type();
            break;
        case NodeKind::kTree:
            type = mox_tree_get_type();
            break;
        case NodeKind::kPlain:
            break;
    }
    MoxNode* self = AsNode(g_object_new(type, nullptr));
    // Node and kind, and for a tree the rows, must be set before NodeRefStateSet is called below,
    // which reads them.
    self->node = &node;
    self->kind = kind;
    ATK_OBJECT(self)->role = RoleOfNode(node);
    // Labels and edit fields alone keep a copy of their text; it is the "before" that
    // NotifyTextChanged compares with.
    if (kind == NodeKind::kLabel || kind == NodeKind::kEdit) {
        self->shownText = new std::string(UTF16to8(TextOfNode(&node)));
    }
    if (kind == NodeKind::kTree) {
        self->rows = node.UI_GetAccessibleRows();
        // The relay observes the rows on this object's behalf, so LetRowsGo must run before either
        // side goes; MakeDefunct and NodeFinalize both call it.
        self->relay = new RowsRelay(ATK_OBJECT(self));
        self->rows->SetRowsObserver(self->relay);
    }
    AtkStateSet* states = NodeRefStateSet(ATK_OBJECT(self));
    // Records the starting states as bits, 1 for enabled, 2 for visible and 4 for showing, so that
    // the first NotifyStates reports real changes only. The bits must match the table there.
    self->shownState = atk_state_set_contains_state(states, ATK_STATE_ENABLED) ? 1u : 0u;
    self->shownState |= atk_state_set_contains_state(states, ATK_STATE_VISIBLE) ? 2u : 0u;
    self->shownState |= atk_state_set_contains_state(states, ATK_STATE_SHOWING) ? 4u : 0u;
    g_object_unref(states);
    return ATK_OBJECT(self);
}

// The type check matters because menus and their items are ATK objects but not MoxNodes, and
// reading `node` from them would be invalid.
ui::UI_Node* NodeOfObject(AtkObject* object) {
    return object != nullptr && G_TYPE_CHECK_INSTANCE_TYPE(object, mox_node_get_type())
               ? AsNode(object)->node
               : nullptr;
}

// Signals run their handlers at once, so the node is cleared before the notification: a handler
// that asks for states already finds DEFUNCT. The object itself lives on while clients hold
// references.
void MakeDefunct(AtkObject* object) {
    MoxNode* self = AsNode(object);
    LetRowsGo(self);
    self->node = nullptr;
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
}

void NotifyStates(AtkObject* object) {
    MoxNode* self = AsNode(object);
    if (self->node == nullptr) {
        return;
    }
    AtkStateSet* states = NodeRefStateSet(object);
    // Enabled and sensitive share bit 1 because AddNodeStates sets them together; a change of that
    // bit notifies both.
    const std::pair<std::uint32_t, AtkStateType> tracked[] = {{1u, ATK_STATE_ENABLED},
                                                              {1u, ATK_STATE_SENSITIVE},
                                                              {2u, ATK_STATE_VISIBLE},
                                                              {4u, ATK_STATE_SHOWING}};
    std::uint32_t now = 0;
    for (const auto& [bit, state] : tracked) {
        now |= atk_state_set_contains_state(states, state) ? bit : 0u;
    }
    // XOR leaves the bits that differ. If 7 was shown and the window closes, `now` is 3 and
    // `changed` is 4, so just SHOWING is sent, as FALSE.
    const std::uint32_t changed = now ^ self->shownState;
    // Stored before the signals go out, so a handler that leads back here does not send the same
    // changes again.
    self->shownState = now;
    for (const auto& [bit, state] : tracked) {
        if ((changed & bit) != 0) {
            atk_object_notify_state_change(object, state, (now & bit) != 0);
        }
    }
    g_object_unref(states);
}

// Reports a change as removal of the whole old text and insertion of the whole new one. "Open" to
// "Opening" sends a removal of 4 characters at 0, then an insertion of 7 at 0. Unchanged text
// sends nothing.
void NotifyTextChanged(AtkObject* object) {
    MoxNode* self = AsNode(object);
    if (self->node == nullptr || self->shownText == nullptr) {
        return;
    }
    const std::string now = UTF16to8(TextOfNode(self->node));
    if (now == *self->shownText) {
        return;
    }
    // Copied because the record is overwritten before the signals, which still need the old text.
    const std::string before = *self->shownText;
    *self->shownText = now;
    // ATK counts text in characters, not bytes: "é" takes two bytes in UTF-8 but has length 1.
    const auto length = [](const std::string& s) { return gint(g_utf8_strlen(s.c_str(), -1)); };
    if (!before.empty()) {
        g_signal_emit_by_name(object, "text-remove", 0, length(before), before.c_str());
    }
    if (!now.empty()) {
        g_signal_emit_by_name(object, "text-insert", 0, length(now), now.c_str());
    }
    // For a label, a new text is announced as a new name too, for clients that follow names and
    // not text.
    if (self->kind == NodeKind::kLabel) {
        g_object_notify(G_OBJECT(object), "accessible-name");
    }
}

// Sends no number along; a client reads the new value through the value interface. Defunct objects
// stay silent.
void NotifyValueChanged(AtkObject* object) {
    if (AsNode(object)->node != nullptr) {
        g_object_notify(G_OBJECT(object), "accessible-value");
    }
}

}  // namespace moxui::accessibility

#pragma GCC visibility pop

#endif  // MOXUI_HAVE_ATK
