/*
 * Presents the toolkit's nodes to assistive technology as ATK objects. An object reads its node
 * whenever a client asks, instead of keeping a copy; combo boxes and trees also make child objects
 * for items and rows, which are not nodes. Changes flow the other way: the notify functions
 * compare the present states, text or rows with those last announced and emit signals for the
 * difference. A client's reference can keep an object alive after its node, so back pointers are
 * cleared first and the methods then give defunct or empty answers. Presses, picks and row
 * activation wait until the client's call has returned.
 */
#if MOXUI_HAVE_ATK

#include "accessibility/AtkObjects.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "moxcore/utility/UnicodeString.h"
#include "moxui/accessibility/Accessibility.h"
#include "moxui/backend/CautionAlert.h"
#include "moxui/controls/UI_Button.h"
#include "moxui/controls/UI_ContextMenu.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/controls/UI_InteractiveControlView.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_PopupMenu.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/pictor/SupplierInterface.h"
#include "moxui/ui/OS_Window.h"
#include "moxui/ui/UI_Dialog.h"

// GLib's type macros cast between function types by design.
#pragma GCC diagnostic ignored "-Wcast-function-type"

namespace moxui::accessibility {

namespace {

using Row = AccessibleRows::Row;
using moxcore::utility::UTF16to8;
using moxcore::utility::UTF8to16;

// A client that has read a tree's rows hears of added rows; each change announces at most
// this many, so expanding a huge folder does not make an object for each of its rows.
constexpr std::size_t kMaxAnnouncedRows = 256;

// Raised in mox_row_init and lowered in RowFinalize, so it also counts objects that a client still
// holds after the tree has dropped them.
std::size_t liveRowObjects = 0;  // UI thread only

class RowsRelay;

// C-style GObject instance and class structures. Every field is zeroed by GLib before the
// instance's init function runs.
struct MoxNode {
    // Must stay the first member: GObject and the cast in AsNode treat a pointer to the structure
    // as a pointer to its parent, and the other instance structures follow the same rule.
    AtkObject parent;
    ui::UI_Node* node;  // not owned; null once the node has gone
    // Set by MakeNodeObject and left alone when the node goes, so NodeGetLayer and
    // PressGetDescription can read it on a defunct object.
    NodeKind kind;
    gchar* name;               // the last name handed out (get_name returns it unowned)
    gchar* description;        // the same for the description
    // Owned, and null for the other kinds, which is how NotifyTextChanged knows that it has
    // nothing to announce.
    std::string* shownText;    // labels and text fields: the text the last event announced
    // Bit 1 is enabled, 2 is visible and 4 is showing. MakeNodeObject sets them and NotifyStates
    // compares them, so both must use the same bits.
    std::uint32_t shownState;  // the states the last event announced (see TrackedNodeStates)
    // Trees: the rows, their objects (one reference each) and the observer that relays the
    // rows' changes; rowsRead once a client has read the rows.
    AccessibleRows* rows;
    // Made in mox_tree_init, null for other kinds and after LetRowsGo. The keys stay valid because
    // each cached object holds a reference to its row.
    std::unordered_map<const Row*, AtkObject*>* rowObjects;
    // Owned here, while the rows know it as their observer; LetRowsGo is the place that
    // unregisters and deletes it.
    RowsRelay* relay;
    gboolean rowsRead;
    gboolean selectionPending;  // a selection-changed event waits for the loop's next turn
    AtkObject* menu;            // combo boxes: the menu of items, one reference
};
struct MoxNodeClass {
    AtkObjectClass parent;
};

struct MoxRow {
    AtkObject parent;
    Row* row;       // one reference; the tree may have dropped the row
    MoxNode* tree;  // not owned; the tree clears it when it lets the row go
    gchar* name;
    std::size_t lastIndex;     // where the row was when last seen, for its removal event
    std::uint32_t shownState;  // RowStates the last event announced
};
struct MoxRowClass {
    AtkObjectClass parent;
};

struct MoxMenu {
    AtkObject parent;
    MoxNode* combo;  // not owned; it clears this when it goes
    // Slot i holds the object of item i, or null until a client asks for it. The menu owns one
    // reference to each and gives it up in MenuFinalize.
    std::vector<AtkObject*>* items;
    gchar* name;
};
struct MoxMenuClass {
    AtkObjectClass parent;
};

struct MoxMenuItem {
    AtkObject parent;
    MoxMenu* menu;  // not owned; it clears this when it goes
    // The position in the popup's list and not a tie to a certain text: if the list changes, the
    // object shows whatever stands at this position now.
    std::int32_t index;
    gchar* name;
};
struct MoxMenuItemClass {
    AtkObjectClass parent;
};

struct MoxApp {
    AtkObject parent;
};
struct MoxAppClass {
    AtkObjectClass parent;
};

using MoxButton = MoxNode;
using MoxButtonClass = MoxNodeClass;
using MoxCombo = MoxNode;
using MoxComboClass = MoxNodeClass;
using MoxLabel = MoxNode;
using MoxLabelClass = MoxNodeClass;
using MoxEdit = MoxNode;
using MoxEditClass = MoxNodeClass;
using MoxTree = MoxNode;
using MoxTreeClass = MoxNodeClass;
using MoxWindow = MoxNode;
using MoxWindowClass = MoxNodeClass;

// Hands a tree's changes to its object.
class RowsRelay final : public RowsObserver {
public:
    explicit RowsRelay(AtkObject* treeObject) : tree(treeObject) {}
    void RowsChanged(const Row* under) override { TreeRowsChanged(tree, under); }
    void RowExpansionChanged(const Row&) override { TreeRowStatesChanged(tree); }
    void RowSelectionChanged() override { TreeSelectionChanged(tree); }
    void RowFocusChanged(const Row*) override { TreeFocusRowChanged(tree); }
    // TreeRowsGone deletes this very relay through LetRowsGo, so nothing may touch its fields once
    // that call has returned.
    void RowsGone() override { TreeRowsGone(tree); }

private:
    // Not a reference: the object owns the relay, and a reference back would keep the object alive
    // for as long as the relay exists.
    AtkObject* tree;
};

// ---- Helpers --------------------------------------------------------------------------------

// Replaces a kept string with `text` and returns it.
const gchar* Keep(gchar*& kept, const std::string& text) {
    // The pointer handed out before dies here, so a client of the getter must copy the string if
    // it needs it past the next request for the same field.
    g_free(kept);
    kept = g_strdup(text.c_str());
    return kept;
}

// Starts at the node itself and goes up to the top, so a button whose own flag is on still counts
// as disabled inside a disabled panel.
bool ChainEnabled(const ui::UI_Node& node) {
    for (const ui::UI_Node* n = &node; n != nullptr; n = n->GetParent()) {
        if (!n->UI_IsEnabled()) {
            return false;
        }
    }
    return true;
}

// The same walk as ChainEnabled: one hidden ancestor is enough to make the node count as hidden.
bool ChainVisible(const ui::UI_Node& node) {
    for (const ui::UI_Node* n = &node; n != nullptr; n = n->GetParent()) {
        if (!n->UI_IsVisible()) {
            return false;
        }
    }
    return true;
}

bool IsOpenWindow(const ui::OS_Window* window) {
    const auto& open = OpenWindows();
    // The pointer is compared with the list and not followed. Null, as a failed dynamic_cast gives
    // it, is answered with false.
    return window != nullptr && std::find(open.begin(), open.end(), window) != open.end();
}

float ScaleOf(const ui::UI_Node& node) {
    const pictor::SupplierInterface* supplier = node.UI_GetDrawSupplier();
    // Without a draw supplier there is no scale to ask for, and 1 leaves coordinates as they are.
    return supplier != nullptr ? supplier->GetDisplayScale() : 1.0f;
}

// A rectangle in `node`'s window coordinates, on the screen (device pixels).
moxcore::geom::RectF ToScreen(const ui::UI_Node& node, const moxcore::geom::RectF& inWindow) {
    const ui::OS_Window* window = node.GetWindow();
    const float scale = ScaleOf(node);
    float left = inWindow.left;
    float top = inWindow.top;
    // The window's corner and the rectangle are both unscaled, so they are added first and scaled
    // together: left 10 in a window at 100 with scale 2 gives 220, while a width of 30 becomes 60.
    // Without a window the rectangle is only scaled.
    if (window != nullptr) {
        left += static_cast<float>(window->UI_GetGlobalStructureRect().left);
        top += static_cast<float>(window->UI_GetGlobalStructureRect().top);
    }
    return {left * scale, top * scale, inWindow.width * scale, inWindow.height * scale};
}

// `screen` in the coordinates ATK asks for.
void GiveExtents(const ui::UI_Node& node, moxcore::geom::RectF screen, AtkObject* parent,
                 AtkCoordType type, gint* x, gint* y, gint* width, gint* height) {
    // Takes off again what ToScreen added for the window, in device pixels: 220 less 100 * 2
    // leaves 20, which is left 10 at scale 2. Without a window ToScreen added nothing, so nothing
    // is subtracted.
    if (type == ATK_XY_WINDOW) {
        const ui::OS_Window* window = node.GetWindow();
        const float scale = ScaleOf(node);
        if (window != nullptr) {
            screen.left -= static_cast<float>(window->UI_GetGlobalStructureRect().left) * scale;
            screen.top -= static_cast<float>(window->UI_GetGlobalStructureRect().top) * scale;
        }
    } else if (type == ATK_XY_PARENT && parent != nullptr && ATK_IS_COMPONENT(parent)) {
        gint px = 0;
        gint py = 0;
        // The parent answers in device pixels, so its corner is subtracted unscaled. A parent that
        // is null or no component leaves the result in screen coordinates.
        atk_component_get_extents(ATK_COMPONENT(parent), &px, &py, nullptr, nullptr, ATK_XY_SCREEN);
        screen.left -= static_cast<float>(px);
        screen.top -= static_cast<float>(py);
    }
    // Rounds to the nearest pixel with halves going away from zero: 10.5 gives 11 and -10.5 gives
    // -11. Windows may lie at negative coordinates, where adding a half before the cast would
    // round wrongly.
    const auto round = [](float v) { return static_cast<gint>(v >= 0 ? v + 0.5f : v - 0.5f); };
    if (x != nullptr) {
        *x = round(screen.left);
    }
    if (y != nullptr) {
        *y = round(screen.top);
    }
    if (width != nullptr) {
        *width = round(screen.width);
    }
    if (height != nullptr) {
        *height = round(screen.height);
    }
}

AtkAttributeSet* AddAttribute(AtkAttributeSet* set, const char* name, const std::string& value) {
    auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    attribute->name = g_strdup(name);
    attribute->value = g_strdup(value.c_str());
    // Prepending returns a new head, so callers must keep the result; null as `set` starts a list.
    // The strings are copied because freeing an attribute set frees them with g_free.
    return g_slist_prepend(set, attribute);
}

// UTF-16 index <-> character (code point) offset, as ATK counts.
glong CharOffsetOf(const std::u16string& text, std::size_t units) {
    glong chars = 0;
    for (std::size_t i = 0; i < std::min(units, text.size()); ++i) {
        // Counts units that are not the low half of a surrogate pair, so a pair is one character.
        // For "a", a pair and "b", index 3 gives offset 2; an index past the end gives the length
        // in characters.
        if (text[i] < 0xDC00 || text[i] > 0xDFFF) {
            ++chars;
        }
    }
    return chars;
}

std::size_t UnitsOf(const std::u16string& text, glong chars) {
    std::size_t i = 0;
    for (glong n = 0; n < chars && i < text.size(); ++n) {
        // The reverse of CharOffsetOf: a high surrogate takes two units, so an offset never lands
        // inside a well-formed pair. For "a", a pair and "b", offset 2 gives index 3.
        i += text[i] >= 0xD800 && text[i] < 0xDC00 ? 2 : 1;
    }
    // A text that ends in a lone high surrogate moves the index one past the end; this brings it
    // back, so the result can be given to insert and erase.
    return std::min(i, text.size());
}

MoxNode* AsNode(gpointer object);
MoxRow* AsRow(gpointer object);
void mox_node_component_init(AtkComponentIface* iface);
void mox_row_component_init(AtkComponentIface* iface);
void mox_row_action_init(AtkActionIface* iface);

void ZeroExtents(gint* x, gint* y, gint* width, gint* height) {
    for (gint* value : {x, y, width, height}) {
        if (value != nullptr) {
            *value = 0;
        }
    }
}
AtkObject* RowObject(MoxNode* tree, Row* row);

std::u16string TextOfNode(const ui::UI_Node* node) {
    // dynamic_cast of a null pointer gives null, so a node that has gone falls through both tests
    // to the empty text.
    if (const auto* edit = dynamic_cast<const controls::UI_EditText*>(node)) {
        return edit->GetText();
    }
    if (const auto* label = dynamic_cast<const controls::UI_StaticText*>(node)) {
        return label->GetValue();
    }
    return {};
}

// The rows the tree's node shows, or null once it has gone.
AccessibleRows* RowsOf(MoxNode* tree) {
    // `tree` may itself be null, because DropRow clears that link in a row object. A non-null
    // result therefore also proves that the tree and its node are there, and callers use both
    // without testing again.
    return tree != nullptr && tree->node != nullptr ? tree->rows : nullptr;
}

// ---- Node objects: the AtkObject part -------------------------------------------------------

G_DEFINE_TYPE_WITH_CODE(MoxNode, mox_node, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, mox_node_component_init))

const gchar* NodeGetName(AtkObject* object) {
    MoxNode* self = AsNode(object);
    if (self->node == nullptr) {
        return nullptr;
    }
    // A window goes by its title; its accessible name is not asked for.
    if (const auto* window = dynamic_cast<const ui::OS_Window*>(self->node)) {
        return Keep(self->name, UTF16to8(window->UI_GetTitle()));
    }
    return Keep(self->name, UTF16to8(self->node->UI_GetAccessibleName()));
}

const gchar* NodeGetDescription(AtkObject* object) {
    MoxNode* self = AsNode(object);
    // An alert is described by its message, so that a reader says it as the alert appears.
    if (dynamic_cast<const backend::CautionAlert*>(self->node) != nullptr) {
        // Without a message node the pointer is null, and TextOfNode turns that into an empty
        // description. An object whose node has gone does not get here, as the cast above gives
        // null for it.
        const ui::UI_Node::Ptr message = self->node->GetNodeForID("AlertMessage");
        return Keep(self->description, UTF16to8(TextOfNode(message.get())));
    }
    return self->node != nullptr ? Keep(self->description, UTF16to8(self->node->GetTooltip()))
                                 : nullptr;
}

gint NodeGetNChildren(AtkObject* object) {
    MoxNode* self = AsNode(object);
    if (self->node == nullptr) {
        return 0;
    }
    // The children of a tree are the rows that show, not its child nodes. Asking for them sets
    // rowsRead, and from then on TreeRowsChanged announces added rows. The count is capped because
    // ATK takes a gint.
    if (AccessibleRows* rows = RowsOf(self)) {
        self->rowsRead = TRUE;
        return static_cast<gint>(std::min<std::size_t>(rows->CountRows(), G_MAXINT));
    }
    // The menu is the one child of a combo box, whatever child nodes the control has; NodeRefChild
    // follows the same rule.
    if (self->kind == NodeKind::kCombo) {
        return 1;
    }
    return static_cast<gint>(self->node->GetChildren().size());
}

AtkObject* MakeMenuObject(MoxNode* combo);

// Must agree with NodeGetNChildren on what the children are: rows, the one menu, or child nodes.
// The pointers held in the caches and returned by ObjectForNode are borrowed, so each successful
// path adds the reference that ref_child gives to its caller.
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
        // Made at the first request and kept, so a client gets the same object each time. The
        // reference from its creation stays with the combo box and the caller gets a second one.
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

// The returned pointer is borrowed, as get_parent requires. A node at the top belongs to the
// application only while it is an open window; a detached node or a closed window has no parent.
AtkObject* NodeGetParent(AtkObject* object) {
    MoxNode* self = AsNode(object);
    if (self->node == nullptr) {
        return nullptr;
    }
    if (self->node->GetParent() != nullptr) {
        return ObjectForNode(self->node->GetParent());
    }
    return IsOpenWindow(dynamic_cast<const ui::OS_Window*>(self->node)) ? GetRoot() : nullptr;
}

gint NodeGetIndexInParent(AtkObject* object) {
    MoxNode* self = AsNode(object);
    if (self->node == nullptr) {
        return -1;
    }
    // The position is searched for at each call, since siblings may come and go. It is the same
    // index that NodeRefChild takes for a child node.
    if (const ui::UI_Node* parent = self->node->GetParent()) {
        const auto& siblings = parent->GetChildren();
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == self->node) {
                return static_cast<gint>(i);
            }
        }
        return -1;
    }
    // For a node at the top the index is its place among the open windows, which matches
    // AppRefChild. A closed window or a detached node is not found and gives -1.
    const auto& open = OpenWindows();
    const auto found = std::find(open.begin(), open.end(), self->node);
    return found == open.end() ? -1 : static_cast<gint>(found - open.begin());
}

// The node must still be there, since the default case asks it. The four kinds listed are
// focusable whatever UI_WantsFocus would say.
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

void AddNodeStates(const MoxNode* self, AtkStateSet* set) {
    const ui::UI_Node& node = *self->node;
    ui::OS_Window* window = node.GetWindow();
    if (ChainEnabled(node)) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    // VISIBLE is about the node's own flag alone, while SHOWING also needs visible ancestors and
    // an open window. A label left visible in a hidden panel is thus VISIBLE but not SHOWING.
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
    // A node without a window gives a null cast here and is skipped, as is one in a window that is
    // not a dialog.
    if (const auto* dialog = dynamic_cast<const ui::UI_Dialog*>(window);
        dialog != nullptr && dialog->GetOkButton() == &node) {
        atk_state_set_add_state(set, ATK_STATE_DEFAULT);
    }
}

void AddKindStates(const MoxNode* self, AtkStateSet* set) {
    switch (self->kind) {
        case NodeKind::kWindow:
            atk_state_set_add_state(set, ATK_STATE_MODAL);
            // The last open window is the one reported as active. The test for an empty list comes
            // first because back() must not be called on one.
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
            // The cast also gives the type that has IsMultiLine; exactly one of the two line
            // states is set for a label.
            if (const auto* label = dynamic_cast<const controls::UI_StaticText*>(self->node)) {
                atk_state_set_add_state(
                    set, label->IsMultiLine() ? ATK_STATE_MULTI_LINE : ATK_STATE_SINGLE_LINE);
            }
            break;
        default:
            break;
    }
}

// Returns a set that the caller must release, as NotifyStates and MakeNodeObject do. Once the node
// has gone the set holds DEFUNCT alone, and returning early matters because AddNodeStates follows
// the node pointer.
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

AtkAttributeSet* NodeGetAttributes(AtkObject* object) {
    MoxNode* self = AsNode(object);
    // The toolkit attribute is given even when the node has gone; the ID is left out when empty,
    // so a client never sees a blank one.
    AtkAttributeSet* set = AddAttribute(nullptr, "toolkit", "moxui");
    if (self->node != nullptr && !self->node->GetID().empty()) {
        set = AddAttribute(set, "id", self->node->GetID());
    }
    return set;
}

// Gives the root from which both directions of the label relation are searched. A node without a
// parent is its own top.
const ui::UI_Node& TopOf(const ui::UI_Node& node) {
    const ui::UI_Node* top = &node;
    while (top->GetParent() != nullptr) {
        top = top->GetParent();
    }
    return *top;
}

// The label's side: every node of its tree that it names.
void AddLabelFor(const ui::UI_Node& label, const ui::UI_Node& node, AtkRelationSet* set) {
    // The label must have an ID: with an empty one, each node that names no label would match.
    // NodeRefRelationSet tests this before it calls. The label itself is passed over, but its
    // children are still searched.
    if (&node != &label && node.GetAccessibleLabelID() == label.GetID()) {
        atk_relation_set_add_relation_by_type(set, ATK_RELATION_LABEL_FOR,
                                              ObjectForNode(const_cast<ui::UI_Node*>(&node)));
    }
    for (const ui::UI_Node::Ptr& child : node.GetChildren()) {
        AddLabelFor(label, *child, set);
    }
}

AtkRelationSet* NodeRefRelationSet(AtkObject* object) {
    MoxNode* self = AsNode(object);
    AtkRelationSet* set = atk_relation_set_new();
    if (self->node == nullptr) {
        return set;
    }
    const ui::UI_Node& top = TopOf(*self->node);
    // LABEL_FOR has no stored list to read, so the whole tree of nodes is walked at each request
    // to find those that name this label.
    if (self->kind == NodeKind::kLabel && !self->node->GetID().empty()) {
        AddLabelFor(*self->node, top, set);
    }
    if (self->node->GetAccessibleLabelID().empty()) {
        return set;
    }
    // The ID is looked up from the top of the tree, so the label may stand anywhere in it. An ID
    // that matches no node adds no relation.
    const ui::UI_Node::ConstPtr label = top.GetNodeForID(self->node->GetAccessibleLabelID());
    if (label) {
        AtkObject* target = ObjectForNode(const_cast<ui::UI_Node*>(label.get()));
        atk_relation_set_add_relation_by_type(set, ATK_RELATION_LABELLED_BY, target);
    }
    return set;
}

void LetRowsGo(MoxNode* self);

// A client may still hold the menu or a row object, so their pointers back to this object are
// cleared before its references are given up; otherwise their methods would follow freed memory.
// The parent's finalize comes last, as it takes down the AtkObject underneath.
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

// MakeNodeObject fills in `node` and `kind` right after creation. Until then the null node makes
// the object answer as a defunct one.
void mox_node_init(MoxNode*) {}

// GLib copies a parent's class structure into its subtypes, so windows, buttons, combo boxes,
// labels, text fields and trees inherit these methods and their own class init functions can stay
// empty.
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

// ---- Node objects: component ----------------------------------------------------------------

void NodeGetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                    AtkCoordType type) {
    MoxNode* self = AsNode(component);
    if (self->node == nullptr) {
        ZeroExtents(x, y, width, height);
        return;
    }
    const moxcore::geom::RectF screen = ToScreen(*self->node, self->node->UI_GetWindowRectF());
    // The parent is needed for ATK_XY_PARENT. For a window it is the application object, which
    // implements no component interface, so GiveExtents leaves such a request in screen
    // coordinates.
    GiveExtents(*self->node, screen, NodeGetParent(ATK_OBJECT(self)), type, x, y, width, height);
}

gboolean NodeGrabFocus(AtkComponent* component) {
    MoxNode* self = AsNode(component);
    ui::OS_Window* window = self->node != nullptr ? self->node->GetWindow() : nullptr;
    // A null window also stands for a node that has gone, which is why the node can be used in the
    // tests after it.
    if (window == nullptr || !self->node->UI_IsReachable() || !IsFocusable(self)) {
        return FALSE;
    }
    window->UI_SetFocus(self->node);
    // The window is asked where the focus is now, so the client gets FALSE if it did not land on
    // this node.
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

// ---- Windows --------------------------------------------------------------------------------

void mox_window_window_init(AtkWindowIface*) {}

// The init function is empty because AtkWindow has no methods to fill in: implementing it gives
// the type the window signals, such as the one for activation.
G_DEFINE_TYPE_WITH_CODE(MoxWindow, mox_window, mox_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, mox_window_window_init))

void mox_window_init(MoxWindow*) {}
void mox_window_class_init(MoxWindowClass*) {}

// ---- Buttons: press -------------------------------------------------------------------------

// Presses `node` once the current call has returned, if it can still be pressed then.
void PressSoon(ui::UI_Node* node) {
    // The captured pointer holds a reference, so the node outlives the wait even if its window
    // drops it meanwhile.
    ui::UI_Node::Ptr keep(node);
    RunSoon([keep] {
        auto* control = dynamic_cast<controls::UI_InteractiveControlView*>(keep.get());
        // Things may have changed since the request: a press on a node whose window has closed is
        // dropped.
        if (control != nullptr && IsOpenWindow(keep->GetWindow())) {
            control->Press();
        }
    });
}

gint PressGetNActions(AtkAction*) {
    return 1;
}

const gchar* PressGetName(AtkAction*, gint index) {
    return index == 0 ? "press" : nullptr;
}

const gchar* PressGetDescription(AtkAction* action, gint index) {
    if (index != 0) {
        return nullptr;
    }
    // Buttons and combo boxes share this interface, so the kind decides the wording. The strings
    // are literals and need no keeping.
    return AsNode(action)->kind == NodeKind::kCombo ? "Opens the list of choices"
                                                    : "Presses the button";
}

gboolean PressDoAction(AtkAction* action, gint index) {
    MoxNode* self = AsNode(action);
    // What can be refused is refused here, while the client still waits for an answer. TRUE then
    // means that the press is queued, not that it has happened.
    if (index != 0 || self->node == nullptr || !self->node->UI_IsReachable()) {
        return FALSE;
    }
    PressSoon(self->node);
    return TRUE;
}

void mox_press_action_init(AtkActionIface* iface) {
    iface->get_n_actions = PressGetNActions;
    iface->get_name = PressGetName;
    iface->get_description = PressGetDescription;
    iface->do_action = PressDoAction;
}

G_DEFINE_TYPE_WITH_CODE(MoxButton, mox_button, mox_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, mox_press_action_init))

void mox_button_init(MoxButton*) {}
void mox_button_class_init(MoxButtonClass*) {}

// ---- Combo boxes: press, value --------------------------------------------------------------

controls::UI_Popup* PopupOf(gpointer object) {
    // Null when the node has gone or is no popup, so a single test in the callers covers both.
    return dynamic_cast<controls::UI_Popup*>(AsNode(object)->node);
}

void PickSoon(controls::UI_Popup& popup, std::int32_t index) {
    boost::intrusive_ptr<controls::UI_Popup> keep(&popup);
    RunSoon([keep, index] {
        // The index is checked when the pick runs and not when it is asked for, because the list
        // may change in between: index 3 of five items is dropped if three are left.
        if (IsOpenWindow(keep->GetWindow()) && keep->UI_IsReachable() && index >= 0 &&
            static_cast<std::size_t>(index) < keep->GetItems().size()) {
            keep->PickItem(index);
        }
    });
}

void ComboGetValueAndText(AtkValue* value, gdouble* current, gchar** text) {
    const controls::UI_Popup* popup = PopupOf(value);
    // -1 stands for a combo box that has gone.
    const std::int32_t index = popup != nullptr ? popup->GetValue() : -1;
    if (current != nullptr) {
        *current = index;
    }
    // No text: the ATK bridge asks for it and never frees it. A client reads the chosen text
    // as the name of the menu's selected item.
    if (text != nullptr) {
        *text = nullptr;
    }
}

AtkRange* ComboGetRange(AtkValue* value) {
    const controls::UI_Popup* popup = PopupOf(value);
    // Four items give the range 0 to 3. The size becomes a double before 1 is taken off, so an
    // empty list gives -1 and not a huge unsigned number, and the max below turns that into the
    // range 0 to 0.
    const double last = popup != nullptr ? static_cast<double>(popup->GetItems().size()) - 1 : -1;
    return atk_range_new(0, std::max(last, 0.0), nullptr);
}

gdouble ComboGetIncrement(AtkValue*) {
    return 1;
}

void ComboSetValue(AtkValue* value, gdouble newValue) {
    if (controls::UI_Popup* popup = PopupOf(value)) {
        // Adding a half before the cast rounds to the nearest item: 1.6 becomes 2.1 and is cut to
        // 2. This method returns nothing, so an index past the end is dropped silently in
        // PickSoon.
        PickSoon(*popup, static_cast<std::int32_t>(newValue + 0.5));
    }
}

void ComboGetCurrentValue(AtkValue* value, GValue* out) {
    const controls::UI_Popup* popup = PopupOf(value);
    // The older value methods receive a GValue without a type, so it must be initialised before it
    // can be set.
    g_value_init(out, G_TYPE_INT);
    g_value_set_int(out, popup != nullptr ? popup->GetValue() : -1);
}

void ComboGetMinimumValue(AtkValue*, GValue* out) {
    g_value_init(out, G_TYPE_INT);
    g_value_set_int(out, 0);
}

void ComboGetMaximumValue(AtkValue* value, GValue* out) {
    const controls::UI_Popup* popup = PopupOf(value);
    g_value_init(out, G_TYPE_INT);
    // The size is cast to int before 1 is taken off, so an empty list gives -1, which the max
    // raises to 0, the same upper end as in ComboGetRange.
    g_value_set_int(out,
                    popup != nullptr ? std::max<int>(0, int(popup->GetItems().size()) - 1) : 0);
}

gboolean ComboSetCurrentValue(AtkValue* value, const GValue* in) {
    controls::UI_Popup* popup = PopupOf(value);
    GValue asInt = G_VALUE_INIT;
    g_value_init(&asInt, G_TYPE_INT);
    // Clients send the value as a double; the items are counted.
    const bool converted = g_value_transform(in, &asInt) != FALSE;
    // A failed transform leaves the 0 from g_value_init, which would look like a pick of the first
    // item; `converted` is kept to tell the two apart.
    const gint index = g_value_get_int(&asInt);
    g_value_unset(&asInt);
    if (popup == nullptr || !converted) {
        return FALSE;
    }
    // Unlike ComboSetValue this method can report failure, so a bad index is refused now. PickSoon
    // still repeats the check when it runs.
    if (index < 0 || static_cast<std::size_t>(index) >= popup->GetItems().size()) {
        return FALSE;
    }
    PickSoon(*popup, index);
    return TRUE;
}

void mox_combo_value_init(AtkValueIface* iface) {
    iface->get_value_and_text = ComboGetValueAndText;
    iface->get_range = ComboGetRange;
    iface->get_increment = ComboGetIncrement;
    iface->set_value = ComboSetValue;
    iface->get_current_value = ComboGetCurrentValue;
    iface->get_minimum_value = ComboGetMinimumValue;
    iface->get_maximum_value = ComboGetMaximumValue;
    iface->set_current_value = ComboSetCurrentValue;
}

// Adds the value interface to the press action that buttons have; the functions of both reach the
// control through the MoxNode that this type shares.
G_DEFINE_TYPE_WITH_CODE(MoxCombo, mox_combo, mox_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, mox_press_action_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, mox_combo_value_init))

void mox_combo_init(MoxCombo*) {}
void mox_combo_class_init(MoxComboClass*) {}

// ---- The combo box's menu and its items -----------------------------------------------------

G_DEFINE_TYPE(MoxMenu, mox_menu, ATK_TYPE_OBJECT)

MoxMenu* AsMenu(gpointer object) {
    return reinterpret_cast<MoxMenu*>(object);
}

controls::UI_Popup* PopupOfMenu(const MoxMenu* menu) {
    // Two links can be broken: the combo object was finalized and cleared `combo`, or it lives on
    // while its node has gone. Both give null.
    return menu->combo != nullptr ? dynamic_cast<controls::UI_Popup*>(menu->combo->node) : nullptr;
}

AtkObject* MakeMenuItem(MoxMenu* menu, std::int32_t index);

const gchar* MenuGetName(AtkObject* object) {
    MoxMenu* self = AsMenu(object);
    const controls::UI_Popup* popup = PopupOfMenu(self);
    return popup != nullptr ? Keep(self->name, UTF16to8(popup->UI_GetAccessibleName())) : nullptr;
}

gint MenuGetNChildren(AtkObject* object) {
    const controls::UI_Popup* popup = PopupOfMenu(AsMenu(object));
    return popup != nullptr ? static_cast<gint>(popup->GetItems().size()) : 0;
}

AtkObject* MenuRefChild(AtkObject* object, gint index) {
    MoxMenu* self = AsMenu(object);
    // Tested against the list as it is now and not against the cache, which may be longer if items
    // were removed. The spare objects stay in their slots and serve again if the list grows.
    if (index < 0 || index >= MenuGetNChildren(object)) {
        return nullptr;
    }
    auto& items = *self->items;
    // Slots are added only up to the item asked for, so a first request for index 4 leaves 0 to 3
    // null until they are wanted.
    if (items.size() <= static_cast<std::size_t>(index)) {
        items.resize(static_cast<std::size_t>(index) + 1, nullptr);
    }
    if (items[static_cast<std::size_t>(index)] == nullptr) {
        items[static_cast<std::size_t>(index)] = MakeMenuItem(self, index);
    }
    // The cache keeps the reference from creation, and this one is the caller's.
    return ATK_OBJECT(g_object_ref(items[static_cast<std::size_t>(index)]));
}

AtkObject* MenuGetParent(AtkObject* object) {
    MoxMenu* self = AsMenu(object);
    // Borrowed, like any get_parent result. The combo box stays the parent even after its node has
    // gone, until the object itself is finalized.
    return self->combo != nullptr ? ATK_OBJECT(self->combo) : nullptr;
}

gint MenuGetIndexInParent(AtkObject* object) {
    // The menu is the only child of its combo box, so 0 is its place as long as it has one.
    return AsMenu(object)->combo != nullptr ? 0 : -1;
}

AtkStateSet* MenuRefStateSet(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    const controls::UI_Popup* popup = PopupOfMenu(AsMenu(object));
    // The menu's own life says nothing about the control, so a combo box that has gone is reported
    // here as DEFUNCT and nothing else is added.
    if (popup == nullptr) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    if (ChainEnabled(*popup)) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    return set;
}

void MenuFinalize(GObject* object) {
    MoxMenu* self = AsMenu(object);
    // A client may hold an item longer than its menu. Clearing the link first makes such an item
    // answer as defunct instead of following a freed menu.
    for (AtkObject* item : *self->items) {
        if (item != nullptr) {
            reinterpret_cast<MoxMenuItem*>(item)->menu = nullptr;
            g_object_unref(item);
        }
    }
    delete self->items;
    g_free(self->name);
    G_OBJECT_CLASS(mox_menu_parent_class)->finalize(object);
}

void mox_menu_init(MoxMenu* self) {
    // Made here so that MenuRefChild and MenuFinalize can use the vector without testing it for
    // null.
    self->items = new std::vector<AtkObject*>();
}

void mox_menu_class_init(MoxMenuClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = MenuGetName;
    atk->get_n_children = MenuGetNChildren;
    atk->ref_child = MenuRefChild;
    atk->get_parent = MenuGetParent;
    atk->get_index_in_parent = MenuGetIndexInParent;
    atk->ref_state_set = MenuRefStateSet;
    G_OBJECT_CLASS(klass)->finalize = MenuFinalize;
}

// The link to the combo box is not a reference, because the combo box owns the menu and a
// reference each way would keep both alive for good. NodeFinalize clears it.
AtkObject* MakeMenuObject(MoxNode* combo) {
    auto* menu = static_cast<MoxMenu*>(g_object_new(mox_menu_get_type(), nullptr));
    menu->combo = combo;
    ATK_OBJECT(menu)->role = ATK_ROLE_MENU;
    return ATK_OBJECT(menu);
}

MoxMenuItem* AsMenuItem(gpointer object) {
    return reinterpret_cast<MoxMenuItem*>(object);
}

controls::UI_Popup* PopupOfItem(const MoxMenuItem* item) {
    controls::UI_Popup* popup = item->menu != nullptr ? PopupOfMenu(item->menu) : nullptr;
    // The range is checked at each call because the list can shrink under an item: the object for
    // index 4 in a list that now has three entries gets null, so it reports DEFUNCT, no name and
    // index -1.
    const bool inRange = popup != nullptr && item->index >= 0 &&
                         static_cast<std::size_t>(item->index) < popup->GetItems().size();
    return inRange ? popup : nullptr;
}

const gchar* ItemGetName(AtkObject* object) {
    MoxMenuItem* self = AsMenuItem(object);
    const controls::UI_Popup* popup = PopupOfItem(self);
    return popup != nullptr ? Keep(self->name, UTF16to8(popup->GetItems()[self->index])) : nullptr;
}

AtkObject* ItemGetParent(AtkObject* object) {
    MoxMenuItem* self = AsMenuItem(object);
    return self->menu != nullptr ? ATK_OBJECT(self->menu) : nullptr;
}

gint ItemGetIndexInParent(AtkObject* object) {
    return PopupOfItem(AsMenuItem(object)) != nullptr ? AsMenuItem(object)->index : -1;
}

AtkStateSet* ItemRefStateSet(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    const controls::UI_Popup* popup = PopupOfItem(AsMenuItem(object));
    if (popup == nullptr) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
    if (ChainEnabled(*popup)) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    // The current choice is marked both as selected and as checked. A client learns the chosen
    // text by finding this item and reading its name.
    if (popup->GetValue() == AsMenuItem(object)->index) {
        atk_state_set_add_state(set, ATK_STATE_SELECTED);
        atk_state_set_add_state(set, ATK_STATE_CHECKED);
    }
    return set;
}

gint ItemGetNActions(AtkAction*) {
    return 1;
}

const gchar* ItemGetActionName(AtkAction*, gint index) {
    return index == 0 ? "click" : nullptr;
}

gboolean ItemDoAction(AtkAction* action, gint index) {
    MoxMenuItem* self = AsMenuItem(action);
    controls::UI_Popup* popup = PopupOfItem(self);
    // PopupOfItem has already ruled out an index past the end of the list. As with a press, TRUE
    // means that the pick is queued.
    if (index != 0 || popup == nullptr || !popup->UI_IsReachable()) {
        return FALSE;
    }
    PickSoon(*popup, self->index);
    return TRUE;
}

void mox_item_action_init(AtkActionIface* iface) {
    iface->get_n_actions = ItemGetNActions;
    iface->get_name = ItemGetActionName;
    iface->do_action = ItemDoAction;
}

G_DEFINE_TYPE_WITH_CODE(MoxMenuItem, mox_menu_item, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, mox_item_action_init))

void ItemFinalize(GObject* object) {
    // The menu needs no notice: its cache holds a reference, so an item cannot be finalized while
    // it still stands in a slot.
    g_free(AsMenuItem(object)->name);
    G_OBJECT_CLASS(mox_menu_item_parent_class)->finalize(object);
}

void mox_menu_item_init(MoxMenuItem*) {}

void mox_menu_item_class_init(MoxMenuItemClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = ItemGetName;
    atk->get_parent = ItemGetParent;
    atk->get_index_in_parent = ItemGetIndexInParent;
    atk->ref_state_set = ItemRefStateSet;
    G_OBJECT_CLASS(klass)->finalize = ItemFinalize;
}

// The reference from creation goes to the slot in MenuRefChild, and `menu` is borrowed until
// MenuFinalize clears it.
AtkObject* MakeMenuItem(MoxMenu* menu, std::int32_t index) {
    auto* item = static_cast<MoxMenuItem*>(g_object_new(mox_menu_item_get_type(), nullptr));
    item->menu = menu;
    item->index = index;
    ATK_OBJECT(item)->role = ATK_ROLE_MENU_ITEM;
    return ATK_OBJECT(item);
}

// ---- Labels and text fields: text -----------------------------------------------------------

std::u16string TextOf(gpointer object) {
    return TextOfNode(AsNode(object)->node);
}

gchar* TextGetText(AtkText* text, gint start, gint end) {
    const std::string utf8 = UTF16to8(TextOf(text));
    // ATK counts characters, not bytes or UTF-16 units, and a negative end means the end of the
    // text. On "hello", 1 and -1 give "ello"; 3 and 2 give an empty string, because the end is
    // never let below the start.
    const glong count = g_utf8_strlen(utf8.c_str(), -1);
    const glong from = std::clamp<glong>(start, 0, count);
    const glong to = end < 0 ? count : std::clamp<glong>(end, from, count);
    // Returns a new string, which the caller frees.
    return g_utf8_substring(utf8.c_str(), from, to);
}

gint TextGetCharacterCount(AtkText* text) {
    return static_cast<gint>(g_utf8_strlen(UTF16to8(TextOf(text)).c_str(), -1));
}

gunichar TextGetCharacterAtOffset(AtkText* text, gint offset) {
    const std::string utf8 = UTF16to8(TextOf(text));
    // g_utf8_offset_to_pointer does not check its range, so an offset at or past the end must be
    // caught before it; the answer is then 0.
    if (offset < 0 || offset >= g_utf8_strlen(utf8.c_str(), -1)) {
        return 0;
    }
    return g_utf8_get_char(g_utf8_offset_to_pointer(utf8.c_str(), offset));
}

gint TextGetCaretOffset(AtkText* text) {
    const auto* edit = dynamic_cast<const controls::UI_EditText*>(AsNode(text)->node);
    // The control counts the caret in UTF-16 units, so it is converted to characters. A label has
    // no caret and gives 0.
    return edit != nullptr ? static_cast<gint>(CharOffsetOf(edit->GetText(), edit->GetCaret())) : 0;
}

gboolean TextSetCaretOffset(AtkText* text, gint offset) {
    auto* edit = dynamic_cast<controls::UI_EditText*>(AsNode(text)->node);
    if (edit == nullptr || offset < 0) {
        return FALSE;
    }
    // The offset goes back to UTF-16 units, and one past the end becomes the end. An empty
    // selection at that point is how the caret is placed.
    const std::size_t units = UnitsOf(edit->GetText(), offset);
    edit->Select(units, units);
    return TRUE;
}

gint TextGetNSelections(AtkText* text) {
    const auto* edit = dynamic_cast<const controls::UI_EditText*>(AsNode(text)->node);
    // A text field has at most one selection; equal ends are just the caret and count as none.
    return edit != nullptr && edit->GetSelectionStart() != edit->GetSelectionEnd() ? 1 : 0;
}

gchar* TextGetSelection(AtkText* text, gint index, gint* start, gint* end) {
    const auto* edit = dynamic_cast<const controls::UI_EditText*>(AsNode(text)->node);
    // The same test as in TextGetNSelections, so index 0 is answered exactly when that method
    // reports 1. Both outputs are written on either path without a null test, so they must point
    // somewhere.
    if (edit == nullptr || index != 0 || edit->GetSelectionStart() == edit->GetSelectionEnd()) {
        *start = *end = 0;
        return nullptr;
    }
    *start = static_cast<gint>(CharOffsetOf(edit->GetText(), edit->GetSelectionStart()));
    *end = static_cast<gint>(CharOffsetOf(edit->GetText(), edit->GetSelectionEnd()));
    return g_strdup(UTF16to8(edit->GetSelectedText()).c_str());
}

// One character, or else the whole text: the texts here are one line each.
gchar* TextGetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity,
                             gint* start, gint* end) {
    // A single character is clamped into the text: with five characters, offset 2 gives 2 to 3,
    // and offset 9 gives 5 to 5, an empty string. Words, lines and sentences all give the whole
    // text.
    const gint count = TextGetCharacterCount(text);
    if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
        *start = std::clamp(offset, 0, count);
        *end = std::min(*start + 1, count);
    } else {
        *start = 0;
        *end = count;
    }
    return TextGetText(text, *start, *end);
}

// Shared by labels and text fields. On a label the casts to UI_EditText fail, so it has text but
// neither caret nor selection.
void mox_text_init(AtkTextIface* iface) {
    iface->get_text = TextGetText;
    iface->get_character_count = TextGetCharacterCount;
    iface->get_character_at_offset = TextGetCharacterAtOffset;
    iface->get_caret_offset = TextGetCaretOffset;
    iface->set_caret_offset = TextSetCaretOffset;
    iface->get_n_selections = TextGetNSelections;
    iface->get_selection = TextGetSelection;
    iface->get_string_at_offset = TextGetStringAtOffset;
}

G_DEFINE_TYPE_WITH_CODE(MoxLabel, mox_label, mox_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, mox_text_init))

void mox_label_init(MoxLabel*) {}
void mox_label_class_init(MoxLabelClass*) {}

// Null for a node that has gone, so the editing functions need no separate test for that.
controls::UI_EditText* EditOf(gpointer object) {
    return dynamic_cast<controls::UI_EditText*>(AsNode(object)->node);
}

void EditSetTextContents(AtkEditableText* text, const gchar* contents) {
    controls::UI_EditText* edit = EditOf(text);
    // UI_IsReachable stands guard in all three editing functions. The edit is made within the call
    // and not queued as a press is.
    if (edit != nullptr && edit->UI_IsReachable() && contents != nullptr) {
        edit->SetText(UTF8to16(contents));
    }
}

void EditInsertText(AtkEditableText* text, const gchar* string, gint length, gint* position) {
    controls::UI_EditText* edit = EditOf(text);
    if (edit == nullptr || !edit->UI_IsReachable() || string == nullptr || position == nullptr) {
        return;
    }
    // `length` counts bytes of UTF-8, or is negative for a string that ends in a null, while
    // `position` counts characters. They must not be mixed when the text is not plain ASCII.
    const std::u16string inserted =
        UTF8to16(length < 0 ? std::string(string) : std::string(string, std::size_t(length)));
    std::u16string value = edit->GetText();
    // Converting through UnitsOf keeps the insertion from splitting a surrogate pair, and a
    // position past the end becomes the end.
    const std::size_t at = UnitsOf(value, *position);
    value.insert(at, inserted);
    // Done before the position moves on. The caller's position then advances by the characters
    // inserted, not by bytes or UTF-16 units: three characters put in at 2 leave it at 5.
    edit->SetText(value);
    *position += static_cast<gint>(CharOffsetOf(inserted, inserted.size()));
}

void EditDeleteText(AtkEditableText* text, gint start, gint end) {
    controls::UI_EditText* edit = EditOf(text);
    if (edit == nullptr || !edit->UI_IsReachable()) {
        return;
    }
    std::u16string value = edit->GetText();
    const std::size_t from = UnitsOf(value, std::max(start, 0));
    // A negative end means the end of the text. The max keeps `to - from` from wrapping around, as
    // both are unsigned: start 4 and end 2 erase nothing.
    const std::size_t to = end < 0 ? value.size() : std::max(from, UnitsOf(value, end));
    value.erase(from, to - from);
    edit->SetText(value);
}

void mox_edit_editable_init(AtkEditableTextIface* iface) {
    iface->set_text_contents = EditSetTextContents;
    iface->insert_text = EditInsertText;
    iface->delete_text = EditDeleteText;
}

G_DEFINE_TYPE_WITH_CODE(MoxEdit, mox_edit, mox_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, mox_text_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, mox_edit_editable_init))

void mox_edit_init(MoxEdit*) {}
void mox_edit_class_init(MoxEditClass*) {}

// ---- Trees: selection over the rows ---------------------------------------------------------

// The selected rows that show, in the order of selection.
std::vector<Row*> ShownSelection(AccessibleRows& rows) {
    std::vector<Row*> shown;
    // Selected rows that do not show are left out, because a client cannot reach them by index.
    // The count, the lookup and the removal all use this list, so an index means the same row in
    // each.
    for (Row* row : rows.GetSelectedRows()) {
        if (rows.FindRow(*row)) {
            shown.push_back(row);
        }
    }
    return shown;
}

gboolean TreeAddSelection(AtkSelection* selection, gint index) {
    MoxNode* self = AsNode(selection);
    AccessibleRows* rows = RowsOf(self);
    // `index` is a position among all the rows. The node can be used without a test because RowsOf
    // returns null when it has gone.
    Row* row = rows != nullptr && index >= 0 && ChainEnabled(*self->node)
                   ? rows->GetRowAt(static_cast<std::size_t>(index))
                   : nullptr;
    return row != nullptr && rows->SelectRow(*row, rows->IsMultiSelect());
}

gboolean TreeRemoveSelection(AtkSelection* selection, gint index) {
    AccessibleRows* rows = RowsOf(AsNode(selection));
    if (rows == nullptr || index < 0) {
        return FALSE;
    }
    // Here `index` counts selected rows, unlike in TreeAddSelection: with rows 7 and 2 selected in
    // that order, index 1 means row 2.
    const std::vector<Row*> shown = ShownSelection(*rows);
    return static_cast<std::size_t>(index) < shown.size() &&
           rows->DeselectRow(*shown[static_cast<std::size_t>(index)]);
}

gboolean TreeClearSelection(AtkSelection* selection) {
    AccessibleRows* rows = RowsOf(AsNode(selection));
    if (rows == nullptr) {
        return FALSE;
    }
    rows->DeselectAllRows();
    return TRUE;
}

AtkObject* TreeRefSelection(AtkSelection* selection, gint index) {
    MoxNode* self = AsNode(selection);
    AccessibleRows* rows = RowsOf(self);
    if (rows == nullptr || index < 0) {
        return nullptr;
    }
    const std::vector<Row*> shown = ShownSelection(*rows);
    if (static_cast<std::size_t>(index) >= shown.size()) {
        return nullptr;
    }
    // RowObject keeps its own reference in the tree's cache, so the caller's must be added.
    return ATK_OBJECT(g_object_ref(RowObject(self, shown[static_cast<std::size_t>(index)])));
}

gint TreeGetSelectionCount(AtkSelection* selection) {
    AccessibleRows* rows = RowsOf(AsNode(selection));
    return rows != nullptr ? static_cast<gint>(ShownSelection(*rows).size()) : 0;
}

gboolean TreeIsChildSelected(AtkSelection* selection, gint index) {
    AccessibleRows* rows = RowsOf(AsNode(selection));
    // This index is again a position among all the rows, as in TreeAddSelection.
    Row* row =
        rows != nullptr && index >= 0 ? rows->GetRowAt(static_cast<std::size_t>(index)) : nullptr;
    return row != nullptr && (rows->GetRowStates(*row) & kRowSelected) != 0;
}

void mox_tree_selection_init(AtkSelectionIface* iface) {
    iface->add_selection = TreeAddSelection;
    iface->remove_selection = TreeRemoveSelection;
    iface->clear_selection = TreeClearSelection;
    iface->ref_selection = TreeRefSelection;
    iface->get_selection_count = TreeGetSelectionCount;
    iface->is_child_selected = TreeIsChildSelected;
}

G_DEFINE_TYPE_WITH_CODE(MoxTree, mox_tree, mox_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, mox_tree_selection_init))

void mox_tree_init(MoxTree* self) {
    // Made with the object, so the functions that use the cache can follow the pointer as long as
    // the tree has its rows.
    self->rowObjects = new std::unordered_map<const Row*, AtkObject*>();
}

void mox_tree_class_init(MoxTreeClass*) {}

// ---- Rows -----------------------------------------------------------------------------------

G_DEFINE_TYPE_WITH_CODE(MoxRow, mox_row, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, mox_row_component_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, mox_row_action_init))

// The row's tree and its rows while both are there.
AccessibleRows* LiveRows(const MoxRow* self) {
    // Null in three cases: the tree has dropped the row, the tree's node has gone, or the row is
    // no longer among those that show. The row pointer itself stays valid throughout, since the
    // object holds a reference.
    AccessibleRows* rows = RowsOf(self->tree);
    return rows != nullptr && rows->FindRow(*self->row) ? rows : nullptr;
}

const gchar* RowGetName(AtkObject* object) {
    MoxRow* self = AsRow(object);
    AccessibleRows* rows = LiveRows(self);
    return rows != nullptr ? Keep(self->name, UTF16to8(rows->GetRowName(*self->row))) : nullptr;
}

AtkObject* RowGetParent(AtkObject* object) {
    MoxRow* self = AsRow(object);
    return self->tree != nullptr ? ATK_OBJECT(self->tree) : nullptr;
}

// Looked up afresh and not taken from lastIndex, because rows above this one may have come or gone
// since.
gint RowGetIndexInParent(AtkObject* object) {
    MoxRow* self = AsRow(object);
    AccessibleRows* rows = RowsOf(self->tree);
    const std::optional<std::size_t> index =
        rows != nullptr ? rows->FindRow(*self->row) : std::nullopt;
    return index ? static_cast<gint>(*index) : -1;
}

bool TreeHasFocus(const MoxNode* tree) {
    // A tree without a node or window has no focus, and the comparison is then skipped.
    const ui::OS_Window* window = tree->node != nullptr ? tree->node->GetWindow() : nullptr;
    return window != nullptr && window->UI_GetFocus() == tree->node;
}

AtkStateSet* RowRefStateSet(AtkObject* object) {
    MoxRow* self = AsRow(object);
    AtkStateSet* set = atk_state_set_new();
    // DEFUNCT is for a row whose tree or rows have gone. One that has merely left the list gets
    // the empty set below until SweepRows drops it.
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
    // ATK splits "enabled" into two states, so one bit of the row appears twice; the other bits
    // map one to one.
    const std::pair<RowState, AtkStateType> mapped[] = {
        {kRowSelectable, ATK_STATE_SELECTABLE}, {kRowSelected, ATK_STATE_SELECTED},
        {kRowExpandable, ATK_STATE_EXPANDABLE}, {kRowExpanded, ATK_STATE_EXPANDED},
        {kRowEnabled, ATK_STATE_ENABLED},       {kRowEnabled, ATK_STATE_SENSITIVE},
    };
    for (const auto& [bit, state] : mapped) {
        if ((states & bit) != 0) {
            atk_state_set_add_state(set, state);
        }
    }
    atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
    atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    atk_state_set_add_state(set, ATK_STATE_TRANSIENT);
    // The row must be scrolled into view, its tree must not be hidden by an ancestor, and the
    // window must be open. LiveRows was not null, so the tree and its node are there to be asked.
    if ((states & kRowInView) != 0 && ChainVisible(*self->tree->node) &&
        IsOpenWindow(self->tree->node->GetWindow())) {
        atk_state_set_add_state(set, ATK_STATE_SHOWING);
    }
    // A tree keeps its focus row while another control has the focus. The window is asked too, so
    // that two objects do not claim the focus at once.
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
    Row* parent = rows != nullptr ? rows->GetRowParent(*self->row) : nullptr;
    // ATK sees the rows as a flat list, and this relation gives the nesting back. A row whose
    // parent row does not show, or that has none, is a child of the tree itself.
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
    // Matches the AddRef in RowObject. The pointer is not tested, so row objects must be made
    // there and not by a bare g_object_new.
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
    if (rows == nullptr) {
        ZeroExtents(x, y, width, height);
        return;
    }
    const ui::UI_Node& node = *self->tree->node;
    moxcore::geom::RectF rect = rows->GetRowRect(*self->row);
    // The row's rectangle is in the node's coordinates, while ToScreen expects the window's. Only
    // the corner is moved; width and height stay as they are.
    const moxcore::geom::PointF origin = node.ConvertToWindow({rect.left, rect.top});
    rect.left = origin.x;
    rect.top = origin.y;
    GiveExtents(node, ToScreen(node, rect), ATK_OBJECT(self->tree), type, x, y, width, height);
}

void mox_row_component_init(AtkComponentIface* iface) {
    iface->get_extents = RowGetExtents;
}

std::vector<std::string> RowActions(const MoxRow* self) {
    AccessibleRows* rows = LiveRows(self);
    // An empty list for a row that no longer shows makes the index checks in the callers fail, so
    // they need no test of their own for that.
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
    // `actions` is a local copy, so a pointer into it would dangle after the return. Names not in
    // the table go through g_intern_string, whose copies last as long as the process.
    for (const char* known : kKnown) {
        if (actions[static_cast<std::size_t>(index)] == known) {
            return known;
        }
    }
    return g_intern_string(actions[static_cast<std::size_t>(index)].c_str());
}

gboolean RowDoAction(AtkAction* action, gint index) {
    MoxRow* self = AsRow(action);
    const std::vector<std::string> actions = RowActions(self);
    // The order of the tests matters: an index that passes the first two proves that LiveRows
    // found the tree, and only then may its node be followed.
    if (index < 0 || static_cast<std::size_t>(index) >= actions.size() ||
        !ChainEnabled(*self->tree->node)) {
        return FALSE;
    }
    // Activating may close the dialog or show an alert: it runs after this call returns.
    // Expanding and collapsing take effect at once, so a client reads the new rows next.
    const std::string name = actions[static_cast<std::size_t>(index)];
    if (name != "activate") {
        // Returns what the rows report, so the client knows whether the row really opened or
        // closed.
        return self->tree->rows->DoRowAction(*self->row, name);
    }
    // The reference keeps the row object, and through it the row, alive until the queued call
    // runs; the lambda gives it up at its end.
    AtkObject* keep = ATK_OBJECT(g_object_ref(self));
    RunSoon([keep, name] {
        MoxRow* row = AsRow(keep);
        // Asked again, because the row or the whole tree may have gone while the action waited. It
        // is then dropped.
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

// ---- The application ------------------------------------------------------------------------

G_DEFINE_TYPE(MoxApp, mox_app, ATK_TYPE_OBJECT)

const gchar* AppGetName(AtkObject*) {
    // Falls back to a fixed name when the program has not set one, so the application object is
    // never nameless.
    const gchar* name = g_get_prgname();
    return name != nullptr ? name : "moxui";
}

gint AppGetNChildren(AtkObject*) {
    return static_cast<gint>(OpenWindows().size());
}

// Windows are children in the order of OpenWindows, the same order in which NodeGetIndexInParent
// counts them.
AtkObject* AppRefChild(AtkObject*, gint index) {
    const auto& open = OpenWindows();
    if (index < 0 || static_cast<std::size_t>(index) >= open.size()) {
        return nullptr;
    }
    return ATK_OBJECT(g_object_ref(ObjectForNode(open[static_cast<std::size_t>(index)])));
}

AtkObject* AppGetParent(AtkObject*) {
    return nullptr;
}

gint AppGetIndexInParent(AtkObject*) {
    return -1;
}

void mox_app_init(MoxApp*) {}

void mox_app_class_init(MoxAppClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = AppGetName;
    atk->get_n_children = AppGetNChildren;
    atk->ref_child = AppRefChild;
    atk->get_parent = AppGetParent;
    atk->get_index_in_parent = AppGetIndexInParent;
}

// ---- Casts and the row cache ----------------------------------------------------------------

MoxNode* AsNode(gpointer object) {
    return reinterpret_cast<MoxNode*>(object);
}

MoxRow* AsRow(gpointer object) {
    return reinterpret_cast<MoxRow*>(object);
}

AtkObject* RowObject(MoxNode* tree, Row* row) {
    auto& cache = *tree->rowObjects;
    // One object per row while it is cached, so a client can compare objects by pointer. `tree`
    // must still have its rows; callers check that with RowsOf.
    if (const auto found = cache.find(row); found != cache.end()) {
        return found->second;
    }
    auto* object = static_cast<MoxRow*>(g_object_new(mox_row_get_type(), nullptr));
    // Besides keeping the row readable, this keeps its address from being reused while it is a key
    // in the cache; a new row at the same address would otherwise be given the old row's object.
    row->AddRef();
    object->row = row;
    object->tree = tree;
    object->lastIndex = tree->rows->FindRow(*row).value_or(0);
    // Starts from the states as they are, so the first TreeRowStatesChanged reports only what
    // changes after this point.
    object->shownState = tree->rows->GetRowStates(*row);
    ATK_OBJECT(object)->role = ATK_ROLE_TREE_ITEM;
    // The cache takes over the reference from creation. Whoever hands the object to a client as a
    // new reference must add one.
    cache.emplace(row, ATK_OBJECT(object));
    return ATK_OBJECT(object);
}

// The row object is no longer the tree's: defunct from now on.
void DropRow(MoxRow* row) {
    // The link is cut before the signal, so a listener that asks for the states at once is told
    // DEFUNCT. The unref comes last because it may free the object.
    row->tree = nullptr;
    atk_object_notify_state_change(ATK_OBJECT(row), ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(row);
}

void LetRowsGo(MoxNode* self) {
    // The observer is unregistered before it is deleted, so the rows are not left with a dangling
    // pointer. When the rows themselves are going, TreeRowsGone has set `rows` to null and that
    // step is skipped.
    if (self->relay != nullptr) {
        if (self->rows != nullptr) {
            self->rows->SetRowsObserver(nullptr);
        }
        delete self->relay;
        self->relay = nullptr;
    }
    // Each part tests and then clears its pointer, so a second call does nothing: MakeDefunct
    // calls this first and NodeFinalize later. Nodes that are not trees pass through untouched.
    if (self->rowObjects != nullptr) {
        for (auto& [row, object] : *self->rowObjects) {
            DropRow(AsRow(object));
        }
        delete self->rowObjects;
        self->rowObjects = nullptr;
    }
    self->rows = nullptr;
}

// Rows that have gone or are hidden leave the tree, each with its removal event.
void SweepRows(MoxNode* tree) {
    auto& cache = *tree->rowObjects;
    for (auto it = cache.begin(); it != cache.end();) {
        MoxRow* row = AsRow(it->second);
        // Rows that still show have their index refreshed here, so that a later removal can name
        // the place even though FindRow finds nothing by then.
        if (const auto index = tree->rows->FindRow(*row->row)) {
            row->lastIndex = *index;
            ++it;
            continue;
        }
        // Emitted while the row still has its tree, and only then dropped. The index is cast
        // because the signal reads a guint from the variable arguments, where a size_t would have
        // the wrong width.
        g_signal_emit_by_name(tree, "children-changed::remove", guint(row->lastIndex), row);
        it = cache.erase(it);
        DropRow(row);
    }
}

void AnnounceRow(MoxNode* tree, std::size_t index, Row* row) {
    // Making the object here also puts it into the cache, so from now on the row gets state
    // changes and, when it leaves, a removal event.
    g_signal_emit_by_name(tree, "children-changed::add", guint(index), RowObject(tree, row));
}

// The rows under `under` (all rows when null) are new to a client.
void AnnounceRows(MoxNode* tree, const Row* under) {
    AccessibleRows& rows = *tree->rows;
    std::size_t first = 0;
    std::size_t level = 0;
    if (under != nullptr) {
        // A parent that does not show, or is collapsed, has no rows on display beneath it, so
        // there is nothing to add.
        const auto index = rows.FindRow(*under);
        if (!index || (rows.GetRowStates(*under) & kRowExpanded) == 0) {
            return;
        }
        // A parent's descendants follow it directly in the flat list and lie deeper. For a parent
        // at index 4 and level 1 the run starts at 5 and ends before the first row of level 1 or
        // less.
        first = *index + 1;
        level = rows.GetRowLevel(*under) + 1;
    }
    const std::size_t count = rows.CountRows();
    // The limit counts from the first new row: with 1000 rows under index 4, rows 5 to 260 are
    // announced. The others get their objects when a client asks for them.
    for (std::size_t i = first; i < count && i - first < kMaxAnnouncedRows; ++i) {
        Row* row = rows.GetRowAt(i);
        if (row == nullptr || rows.GetRowLevel(*row) < level) {
            break;
        }
        AnnounceRow(tree, i, row);
    }
}

}  // namespace

// ---- What the bridge calls ------------------------------------------------------------------

std::size_t CountRowObjects() {
    return liveRowObjects;
}

// The first match wins, so the order settles nodes that fit several tests: a window stays a window
// whatever else it offers, rows make any other node a tree, and a popup is tested before the
// general interactive control.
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
    // Only plain nodes get this far, as each other kind has returned its role. They have no
    // interface of their own, so the finer distinction is made in the role alone.
    if (dynamic_cast<const controls::UI_PopupMenu*>(&node) != nullptr ||
        dynamic_cast<const controls::UI_ContextMenu*>(&node) != nullptr) {
        return ATK_ROLE_MENU;
    }
    if (dynamic_cast<const controls::UI_ScrollView*>(&node) != nullptr) {
        return ATK_ROLE_SCROLL_PANE;
    }
    return node.GetID() == "CautionIcon" ? ATK_ROLE_ICON : ATK_ROLE_PANEL;
}

// The type is chosen before creation because a GObject's interfaces depend on its type. The node
// is stored without a reference, so MakeDefunct must be called before the node goes.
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
    self->node = &node;
    self->kind = kind;
    ATK_OBJECT(self)->role = RoleOfNode(node);
    if (kind == NodeKind::kLabel || kind == NodeKind::kEdit) {
        // Records the text as already announced, so the first NotifyTextChanged compares with what
        // a client could read from the start.
        self->shownText = new std::string(UTF16to8(TextOfNode(&node)));
    }
    if (kind == NodeKind::kTree) {
        // Not null here, as KindOfNode chose this kind because the node has rows. From the last of
        // these lines on, changes to the rows reach this object through the relay.
        self->rows = node.UI_GetAccessibleRows();
        self->relay = new RowsRelay(ATK_OBJECT(self));
        self->rows->SetRowsObserver(self->relay);
    }
    // Takes the present states as the baseline for NotifyStates. This has to follow the setting of
    // `node` and `kind`, or the set would hold only DEFUNCT and all three bits would be 0.
    AtkStateSet* states = NodeRefStateSet(ATK_OBJECT(self));
    self->shownState = atk_state_set_contains_state(states, ATK_STATE_ENABLED) ? 1u : 0u;
    self->shownState |= atk_state_set_contains_state(states, ATK_STATE_VISIBLE) ? 2u : 0u;
    self->shownState |= atk_state_set_contains_state(states, ATK_STATE_SHOWING) ? 4u : 0u;
    g_object_unref(states);
    return ATK_OBJECT(self);
}

ui::UI_Node* NodeOfObject(AtkObject* object) {
    // Rows, menus, items and the application are AtkObjects as well but are not laid out as
    // MoxNode, so the type must be checked before the cast. Subtypes of the node type pass the
    // check.
    return object != nullptr && G_TYPE_CHECK_INSTANCE_TYPE(object, mox_node_get_type())
               ? AsNode(object)->node
               : nullptr;
}

void MakeDefunct(AtkObject* object) {
    MoxNode* self = AsNode(object);
    // The rows are let go while the object is still whole. The node is cleared before the signal,
    // so a listener that asks at once finds the object defunct. Clients may go on holding it, and
    // a combo box's menu notices through the same null node.
    LetRowsGo(self);
    self->node = nullptr;
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
}

AtkObject* MakeRootObject() {
    AtkObject* root = ATK_OBJECT(g_object_new(mox_app_get_type(), nullptr));
    root->role = ATK_ROLE_APPLICATION;
    return root;
}

// A selection that changes many times in one turn of the loop (a range selected, a search
// restoring it) is announced once, after that turn.
void TreeSelectionChanged(AtkObject* object) {
    MoxNode* tree = AsNode(object);
    if (tree->selectionPending) {
        return;
    }
    // Set until the queued function runs, so further changes in this turn add no second event. The
    // source holds its own reference to the tree, which g_object_unref drops when the source is
    // removed.
    tree->selectionPending = TRUE;
    // At the D-Bus connection's own priority: an idle one waits for as long as a client keeps
    // the connection busy.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            AtkObject* pending = ATK_OBJECT(data);
            // Cleared before anything is emitted, so a selection change made by a listener queues
            // a new event instead of being lost.
            AsNode(pending)->selectionPending = FALSE;
            if (RowsOf(AsNode(pending)) != nullptr) {
                // The tree may have lost its rows during the wait, hence the test above. The rows'
                // own state changes go out first, so they are already known when the tree's event
                // arrives.
                TreeRowStatesChanged(pending);
                g_signal_emit_by_name(pending, "selection-changed");
            }
            return G_SOURCE_REMOVE;
        },
        g_object_ref(object), g_object_unref);
}

void TreeRowsGone(AtkObject* object) {
    MoxNode* tree = AsNode(object);
    tree->rows = nullptr;  // not told of the relay's going: it has gone first
    // The relay that is making this call is deleted here, and the row objects become defunct while
    // the tree's own object lives on.
    LetRowsGo(tree);
}

void TreeRowsChanged(AtkObject* object, const AccessibleRows::Row* under) {
    MoxNode* tree = AsNode(object);
    if (RowsOf(tree) == nullptr) {
        return;
    }
    // Removals are announced before additions, so a client has dropped the old children when the
    // new ones arrive. The rows that stay are compared last.
    SweepRows(tree);
    // For a client that has never asked for the rows, announcing them would only create objects
    // that nobody looks at.
    if (tree->rowsRead) {
        AnnounceRows(tree, under);
    }
    TreeRowStatesChanged(object);
}

void TreeRowStatesChanged(AtkObject* object) {
    MoxNode* tree = AsNode(object);
    if (RowsOf(tree) == nullptr) {
        return;
    }
    const std::pair<RowState, AtkStateType> tracked[] = {
        {kRowSelected, ATK_STATE_SELECTED},
        {kRowExpanded, ATK_STATE_EXPANDED},
        {kRowExpandable, ATK_STATE_EXPANDABLE},
        {kRowFocused, ATK_STATE_FOCUSED},
    };
    // Only rows with an object are visited; one made later starts from its states at that time.
    for (auto& [key, rowObject] : *tree->rowObjects) {
        MoxRow* row = AsRow(rowObject);
        const RowStates now = tree->rows->GetRowStates(*row->row);
        // The exclusive or leaves just the bits that differ from the last event. All bits are
        // stored, but only the four in `tracked` are announced, and storing comes before the
        // signals so that a nested call finds no difference.
        const RowStates changed = now ^ row->shownState;
        row->shownState = now;
        for (const auto& [bit, state] : tracked) {
            if ((changed & bit) != 0) {
                atk_object_notify_state_change(rowObject, state, (now & bit) != 0);
            }
        }
    }
}

void TreeFocusRowChanged(AtkObject* object) {
    MoxNode* tree = AsNode(object);
    AccessibleRows* rows = RowsOf(tree);
    if (rows == nullptr) {
        return;
    }
    // The rows' FOCUSED changes go first, then the event that names the new row.
    TreeRowStatesChanged(object);
    Row* focus = rows->GetFocusRow();
    // Moving the focus row of a tree that does not have the window's focus is not reported as a
    // new active descendant, which would draw a reader away from the control in use.
    if (focus != nullptr && TreeHasFocus(tree)) {
        g_signal_emit_by_name(object, "active-descendant-changed", RowObject(tree, focus));
    }
}

void NotifyStates(AtkObject* object) {
    MoxNode* self = AsNode(object);
    if (self->node == nullptr) {
        return;
    }
    AtkStateSet* states = NodeRefStateSet(object);
    // Bit 1 appears twice because AddNodeStates sets ENABLED and SENSITIVE together; a single
    // change of the bit announces both.
    const std::pair<std::uint32_t, AtkStateType> tracked[] = {{1u, ATK_STATE_ENABLED},
                                                              {1u, ATK_STATE_SENSITIVE},
                                                              {2u, ATK_STATE_VISIBLE},
                                                              {4u, ATK_STATE_SHOWING}};
    std::uint32_t now = 0;
    for (const auto& [bit, state] : tracked) {
        now |= atk_state_set_contains_state(states, state) ? bit : 0u;
    }
    // Example: a visible, enabled node has 7, and its window closes. `now` is 3, the difference is
    // 4, and the only event says that SHOWING is off.
    const std::uint32_t changed = now ^ self->shownState;
    self->shownState = now;
    for (const auto& [bit, state] : tracked) {
        if ((changed & bit) != 0) {
            atk_object_notify_state_change(object, state, (now & bit) != 0);
        }
    }
    g_object_unref(states);
}

void NotifyTextChanged(AtkObject* object) {
    MoxNode* self = AsNode(object);
    if (self->node == nullptr || self->shownText == nullptr) {
        return;
    }
    const std::string now = UTF16to8(TextOfNode(self->node));
    // Callers may notify freely: the same text produces no event.
    if (now == *self->shownText) {
        return;
    }
    // The old text is copied out so that the new one can be stored before the signals; a listener
    // that leads back here then finds nothing changed.
    const std::string before = *self->shownText;
    *self->shownText = now;
    const auto length = [](const std::string& s) { return gint(g_utf8_strlen(s.c_str(), -1)); };
    // The change is told as a replacement of the whole text: "ab" becoming "abc" removes 2
    // characters at 0 and inserts 3 at 0. Lengths are in characters, and an empty side sends no
    // event.
    if (!before.empty()) {
        g_signal_emit_by_name(object, "text-remove", 0, length(before), before.c_str());
    }
    if (!now.empty()) {
        g_signal_emit_by_name(object, "text-insert", 0, length(now), now.c_str());
    }
    if (self->kind == NodeKind::kLabel) {
        g_object_notify(G_OBJECT(object), "accessible-name");
    }
}

void NotifyValueChanged(AtkObject* object) {
    // Carries no value itself: a client that hears of it reads the present one through the value
    // interface. An object whose node has gone stays silent.
    if (AsNode(object)->node != nullptr) {
        g_object_notify(G_OBJECT(object), "accessible-value");
    }
}

}  // namespace moxui::accessibility

#endif  // MOXUI_HAVE_ATK
