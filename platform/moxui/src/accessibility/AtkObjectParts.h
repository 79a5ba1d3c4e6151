#pragma once

// What the files of the ATK objects share: the GObject structures of the node, row, menu and
// application objects, the types, and the helpers more than one role uses. Each role's file
// (AtkNodeObject.cpp, AtkControlObjects.cpp, AtkTextObjects.cpp, AtkTreeObject.cpp,
// AtkRowObject.cpp, AtkApplicationObject.cpp) implements its type's ATK interfaces.

#include <atk/atk.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "accessibility/AtkObjects.h"
#include "moxcore/geom/Rect.h"
#include "moxcore/utility/UnicodeString.h"

namespace moxui::controls {
class UI_Popup;
}  // namespace moxui::controls

// Internal to libmoxui: kept out of its exported symbols, as is everything the files define.
#pragma GCC visibility push(hidden)

namespace moxui::accessibility {

using Row = AccessibleRows::Row;
using moxcore::utility::UTF16to8;
using moxcore::utility::UTF8to16;

class RowsRelay;

// C-style GObject instance and class structures. Every field is zeroed by GLib before the
// instance's init function runs.
struct MoxNode {
    AtkObject parent;
    ui::UI_Node* node;  // not owned; null once the node has gone
    NodeKind kind;
    gchar* name;               // the last name handed out (get_name returns it unowned)
    gchar* description;        // the same for the description
    std::string* shownText;    // labels and text fields: the text the last event announced
    std::uint32_t shownState;  // the states the last event announced (see TrackedNodeStates)
    // Trees: the rows, their objects (one reference each) and the observer that relays the
    // rows' changes; rowsRead once a client has read the rows.
    AccessibleRows* rows;
    std::unordered_map<const Row*, AtkObject*>* rowObjects;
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
    std::vector<AtkObject*>* items;
    gchar* name;
};
struct MoxMenuClass {
    AtkObjectClass parent;
};

struct MoxMenuItem {
    AtkObject parent;
    MoxMenu* menu;  // not owned; it clears this when it goes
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
    void RowsGone() override { TreeRowsGone(tree); }

private:
    AtkObject* tree;
};

// The types, made on first use.
GType mox_node_get_type();
GType mox_window_get_type();
GType mox_button_get_type();
GType mox_combo_get_type();
GType mox_menu_get_type();
GType mox_menu_item_get_type();
GType mox_label_get_type();
GType mox_edit_get_type();
GType mox_tree_get_type();
GType mox_row_get_type();
GType mox_app_get_type();

MoxNode* AsNode(gpointer object);
MoxRow* AsRow(gpointer object);

// Replaces a kept string with `text` and returns it.
const gchar* Keep(gchar*& kept, const std::string& text);
// Whether the node and every node it is in are enabled, or visible.
bool ChainEnabled(const ui::UI_Node& node);
bool ChainVisible(const ui::UI_Node& node);
bool IsOpenWindow(const ui::OS_Window* window);
// The extents of every component: `inWindow`, a rectangle in `node`'s window coordinates, in
// the device pixels and coordinates ATK asks for (the screen's, the window's or `parent`'s).
// All four are 0 without a node (it went), as for an object that shows nothing.
void GiveExtents(const ui::UI_Node* node, const moxcore::geom::RectF& inWindow, AtkObject* parent,
                 AtkCoordType type, gint* x, gint* y, gint* width, gint* height);
AtkAttributeSet* AddAttribute(AtkAttributeSet* set, const char* name, const std::string& value);
// UTF-16 index <-> character (code point) offset, as ATK counts.
glong CharOffsetOf(const std::u16string& text, std::size_t units);
std::size_t UnitsOf(const std::u16string& text, glong chars);
// A label's or a text field's text; empty for other nodes.
std::u16string TextOfNode(const ui::UI_Node* node);

// Nodes (AtkNodeObject.cpp).
AtkStateSet* NodeRefStateSet(AtkObject* object);
// Presses and picks run once the current call has returned (AtkControlObjects.cpp).
void mox_press_action_init(AtkActionIface* iface);
void PickSoon(controls::UI_Popup& popup, std::int32_t index);
// A combo box's menu of items (one reference, the caller's).
AtkObject* MakeMenuObject(MoxNode* combo);

// Trees and their rows (AtkTreeObject.cpp, AtkRowObject.cpp).
// The rows the tree's node shows, or null once it has gone.
AccessibleRows* RowsOf(MoxNode* tree);
bool TreeHasFocus(const MoxNode* tree);
// The row's object, made on first use and kept while the row shows; not a new reference.
AtkObject* RowObject(MoxNode* tree, Row* row);
// The tree's node has gone, or its rows: its row objects become defunct.
void LetRowsGo(MoxNode* self);

}  // namespace moxui::accessibility

#pragma GCC visibility pop
