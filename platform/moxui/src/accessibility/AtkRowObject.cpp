/*
 * Lets assistive clients read and operate the rows of a tree as ATK objects of their own. Name,
 * states, level, place and actions are asked of AccessibleRows afresh on each call, once LiveRows
 * has found both the tree's rows and this row among them. A client may hold an object long after
 * its row has gone, so the answers fall back to null, -1, zero or an empty set. Actions take the
 * same path to DoRowAction, either at once or, for "activate", through RunSoon.
 */
#if MOXUI_HAVE_ATK

#include "accessibility/AtkObjectParts.h"
#include "moxui/accessibility/Accessibility.h"
#include "moxui/ui/OS_Window.h"

// GLib's type macros cast between function types by design.
#pragma GCC diagnostic ignored "-Wcast-function-type"
#pragma GCC visibility push(hidden)

namespace moxui::accessibility {

std::size_t liveRowObjects = 0;  // UI thread only

// Counts from instance init to finalize, so an object that a client still references is included
// even when its row has left the tree.
std::size_t CountRowObjects() {
    return liveRowObjects;
}

// ---- Rows: their tree's children, each with its actions -----------------------------------------

void mox_row_component_init(AtkComponentIface* iface);
void mox_row_action_init(AtkActionIface* iface);

G_DEFINE_TYPE_WITH_CODE(MoxRow, mox_row, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, mox_row_component_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, mox_row_action_init))

// The row's tree and its rows while both are there.
AccessibleRows* LiveRows(const MoxRow* self) {
    // FindRow gives an optional index, and the test is for its presence: a row at index 0 counts
    // as found.
    AccessibleRows* rows = RowsOf(self->tree);
    return rows != nullptr && rows->FindRow(*self->row) ? rows : nullptr;
}

const gchar* RowGetName(AtkObject* object) {
    MoxRow* self = AsRow(object);
    AccessibleRows* rows = LiveRows(self);
    // The caller does not own the returned string. It stays in self->name, which RowFinalize
    // frees.
    return rows != nullptr ? Keep(self->name, UTF16to8(rows->GetRowName(*self->row))) : nullptr;
}

// Asks only for the tree's object, not for a listed row, so a row that has just been taken out can
// still name its parent.
AtkObject* RowGetParent(AtkObject* object) {
    MoxRow* self = AsRow(object);
    return self->tree != nullptr ? ATK_OBJECT(self->tree) : nullptr;
}

// The index counts among all the rows of the tree, nested ones too, because the tree's object is
// the parent of each row object. Nesting is told by the "level" attribute and the NODE_CHILD_OF
// relation instead.
gint RowGetIndexInParent(AtkObject* object) {
    MoxRow* self = AsRow(object);
    AccessibleRows* rows = RowsOf(self->tree);
    const std::optional<std::size_t> index =
        rows != nullptr ? rows->FindRow(*self->row) : std::nullopt;
    return index ? static_cast<gint>(*index) : -1;
}

bool TreeHasFocus(const MoxNode* tree) {
    const ui::OS_Window* window = tree->node != nullptr ? tree->node->GetWindow() : nullptr;
    return window != nullptr && window->UI_GetFocus() == tree->node;
}

AtkStateSet* RowRefStateSet(AtkObject* object) {
    MoxRow* self = AsRow(object);
    AtkStateSet* set = atk_state_set_new();
    if (RowsOf(self->tree) == nullptr) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    // A row that has just left the tree is announced as removed before it is defunct.
    AccessibleRows* rows = LiveRows(self);
    if (rows == nullptr) {
        return set;
    }
    const RowStates states = rows->GetRowStates(*self->row);
    const std::pair<RowState, AtkStateType> mapped[] = {
        {kRowSelectable, ATK_STATE_SELECTABLE}, {kRowSelected, ATK_STATE_SELECTED},
        {kRowExpandable, ATK_STATE_EXPANDABLE}, {kRowExpanded, ATK_STATE_EXPANDED},
        {kRowEnabled, ATK_STATE_ENABLED},       {kRowEnabled, ATK_STATE_SENSITIVE},
    };
    // One bit may give several states: a row with kRowSelectable and kRowEnabled becomes
    // SELECTABLE, ENABLED and SENSITIVE.
    for (const auto& [bit, state] : mapped) {
        if ((states & bit) != 0) {
            atk_state_set_add_state(set, state);
        }
    }
    atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
    atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    atk_state_set_add_state(set, ATK_STATE_TRANSIENT);
    // Being scrolled into view is not enough for SHOWING: the tree's chain of nodes must be
    // visible and its window open as well. Reading self->tree->node is possible here because
    // LiveRows has already succeeded.
    if ((states & kRowInView) != 0 && ChainVisible(*self->tree->node) &&
        IsOpenWindow(self->tree->node->GetWindow())) {
        atk_state_set_add_state(set, ATK_STATE_SHOWING);
    }
    // The tree can have a focused row while the focus is on another control, so FOCUSED also needs
    // the window's focus to be on the tree's node.
    if ((states & kRowFocused) != 0 && TreeHasFocus(self->tree)) {
        atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    }
    return set;
}

AtkAttributeSet* RowGetAttributes(AtkObject* object) {
    MoxRow* self = AsRow(object);
    AtkAttributeSet* set = AddAttribute(nullptr, "toolkit", "moxui");
    if (AccessibleRows* rows = LiveRows(self)) {
        set = AddAttribute(set, "level", std::to_string(rows->GetRowLevel(*self->row)));
    }
    return set;
}

AtkRelationSet* RowRefRelationSet(AtkObject* object) {
    MoxRow* self = AsRow(object);
    AtkRelationSet* set = atk_relation_set_new();
    AccessibleRows* rows = LiveRows(self);
    // A row whose parent row is itself listed points to that row's object. One without a parent,
    // or whose parent is not among the listed rows, points to the tree. A row that has gone gets
    // an empty set.
    Row* parent = rows != nullptr ? rows->GetRowParent(*self->row) : nullptr;
    AtkObject* target = parent != nullptr && rows->FindRow(*parent) ? RowObject(self->tree, parent)
                        : rows != nullptr                           ? ATK_OBJECT(self->tree)
                                                                    : nullptr;
    if (target != nullptr) {
        atk_relation_set_add_relation_by_type(set, ATK_RELATION_NODE_CHILD_OF, target);
    }
    return set;
}

void RowFinalize(GObject* object) {
    MoxRow* self = AsRow(object);
    // Gives back the reference that the object holds on its row. Until then the row's memory
    // outlives its removal from the tree, which is what lets LiveRows look it up by `*self->row`.
    self->row->Release();
    g_free(self->name);
    --liveRowObjects;
    G_OBJECT_CLASS(mox_row_parent_class)->finalize(object);
}

void mox_row_init(MoxRow*) {
    ++liveRowObjects;
}

void mox_row_class_init(MoxRowClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = RowGetName;
    atk->get_parent = RowGetParent;
    atk->get_index_in_parent = RowGetIndexInParent;
    atk->ref_state_set = RowRefStateSet;
    atk->get_attributes = RowGetAttributes;
    atk->ref_relation_set = RowRefRelationSet;
    G_OBJECT_CLASS(klass)->finalize = RowFinalize;
}

void RowGetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                   AtkCoordType type) {
    MoxRow* self = AsRow(component);
    AccessibleRows* rows = LiveRows(self);
    const ui::UI_Node* node = rows != nullptr ? self->tree->node : nullptr;
    moxcore::geom::RectF inWindow;
    if (node != nullptr) {
        // The row's rectangle comes in the tree node's coordinates, so its corner is moved into
        // the window's before GiveExtents applies the coordinate type the client asked for. For a
        // row that has gone, node stays null and the rectangle empty.
        inWindow = rows->GetRowRect(*self->row);
        const moxcore::geom::PointF origin = node->ConvertToWindow({inWindow.left, inWindow.top});
        inWindow.left = origin.x;
        inWindow.top = origin.y;
    }
    GiveExtents(node, inWindow, ATK_OBJECT(self->tree), type, x, y, width, height);
}

void mox_row_component_init(AtkComponentIface* iface) {
    iface->get_extents = RowGetExtents;
}

// An empty list for a row that has gone makes the action count 0 and each index out of range, so
// the callers need no check of their own.
std::vector<std::string> RowActions(const MoxRow* self) {
    AccessibleRows* rows = LiveRows(self);
    return rows != nullptr ? rows->GetRowActions(*self->row) : std::vector<std::string>{};
}

gint RowGetNActions(AtkAction* action) {
    return static_cast<gint>(RowActions(AsRow(action)).size());
}

const gchar* RowGetActionName(AtkAction* action, gint index) {
    // Action names are static strings of the rows' few names, so they outlive the call.
    static const char* const kKnown[] = {"expand", "collapse", "activate"};
    const std::vector<std::string> actions = RowActions(AsRow(action));
    if (index < 0 || static_cast<std::size_t>(index) >= actions.size()) {
        return nullptr;
    }
    for (const char* known : kKnown) {
        if (actions[static_cast<std::size_t>(index)] == known) {
            return known;
        }
    }
    // `actions` dies with this call, so its strings cannot be returned. An interned copy lasts as
    // long as the process.
    return g_intern_string(actions[static_cast<std::size_t>(index)].c_str());
}

gboolean RowDoAction(AtkAction* action, gint index) {
    MoxRow* self = AsRow(action);
    const std::vector<std::string> actions = RowActions(self);
    // The order matters: a row that has gone has no actions, so the index test fails before
    // self->tree->node is read.
    if (index < 0 || static_cast<std::size_t>(index) >= actions.size() ||
        !ChainEnabled(*self->tree->node)) {
        return FALSE;
    }
    // Activating may close the dialog or show an alert: it runs after this call returns.
    // Expanding and collapsing take effect at once, so a client reads the new rows next.
    const std::string name = actions[static_cast<std::size_t>(index)];
    if (name != "activate") {
        return self->tree->rows->DoRowAction(*self->row, name);
    }
    AtkObject* keep = ATK_OBJECT(g_object_ref(self));
    // The reference keeps the object alive until the task runs. The row may leave the tree in
    // between, so LiveRows is asked again there, and TRUE tells the client only that the action
    // was accepted.
    RunSoon([keep, name] {
        MoxRow* row = AsRow(keep);
        if (AccessibleRows* rows = LiveRows(row); rows != nullptr) {
            rows->DoRowAction(*row->row, name);
        }
        g_object_unref(keep);
    });
    return TRUE;
}

void mox_row_action_init(AtkActionIface* iface) {
    iface->get_n_actions = RowGetNActions;
    iface->get_name = RowGetActionName;
    iface->do_action = RowDoAction;
}

}  // namespace moxui::accessibility

#pragma GCC visibility pop

#endif  // MOXUI_HAVE_ATK
