#pragma once

#include <atk/atk.h>

#include <functional>
#include <string>
#include <vector>

#include "moxui/accessibility/AccessibleRows.h"

namespace moxui::ui {
class OS_Window;
class UI_Node;
}  // namespace moxui::ui

// Internal to libmoxui: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::accessibility {

// The ATK objects that stand for the toolkit's nodes and for the rows of its trees. They are
// GObjects, made through the bridge (AtkBridge.cpp), which holds one reference to each node's
// object while the node lives and a tree's object holds one to each row object while the row
// is shown. An object whose node or row has gone is defunct: it answers with nothing.

// The kinds of node objects, each with the ATK interfaces that apply to it.
enum class NodeKind { kPlain, kWindow, kButton, kCombo, kLabel, kEdit, kTree };

NodeKind KindOfNode(const ui::UI_Node& node);
AtkRole RoleOfNode(const ui::UI_Node& node);

// A new object for `node` (one reference, the caller's).
AtkObject* MakeNodeObject(ui::UI_Node& node);
// The node an object stands for; null for a defunct one or an object that is not a node's.
ui::UI_Node* NodeOfObject(AtkObject* object);
// The node has gone: the object forgets it, and a tree's object lets its rows go.
void MakeDefunct(AtkObject* object);

// The application: its children are the windows the bridge lists (see OpenWindows).
AtkObject* MakeRootObject();

// What the bridge gives the objects.
AtkObject* ObjectForNode(ui::UI_Node* node);  // null for null; not a new reference
AtkObject* GetRoot();
const std::vector<ui::OS_Window*>& OpenWindows();
// Runs `action` once the current ATK call has returned (on the loop's next turn: the current
// backend's task queue, GLib's default context without one), so a client that presses a button
// is answered before the dialog goes on (a modal alert, a close).
void RunSoon(std::function<void()> action);

// A tree's rows: told of the tree's changes through AccessibleRows' observer.
void TreeRowsChanged(AtkObject* tree, const AccessibleRows::Row* under);
void TreeRowStatesChanged(AtkObject* tree);
void TreeFocusRowChanged(AtkObject* tree);
void TreeSelectionChanged(AtkObject* tree);
// The tree's rows are being destroyed before its node: its row objects become defunct.
void TreeRowsGone(AtkObject* tree);

// State, text and value changes of a node's object, as events.
void NotifyStates(AtkObject* object);
void NotifyTextChanged(AtkObject* object);
void NotifyValueChanged(AtkObject* object);

}  // namespace moxui::accessibility

#pragma GCC visibility pop
