#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <vector>

#include "vell/messaging/Broadcaster.h"
#include "vell/selection/SelectionChangeMessage.h"

namespace vell::selection {

class Node;

}  // namespace vell::selection

// Instantiated once, in the library (see SelectionInstances.cpp).
extern template class vell::messaging::Broadcaster<const vell::selection::SelectionChangeMessage&>;
extern template class vell::messaging::Listener<const vell::selection::SelectionChangeMessage&>;

namespace vell::selection {

using SelectionChangeNotifier = messaging::Broadcaster<const SelectionChangeMessage&>;

// A set of selected nodes, kept in the order the nodes were selected.
//
// Every operation that changes the set broadcasts exactly one SelectionChangeMessage through
// GetSelectionChangeNotifier() after the change is complete; an operation that changes nothing
// broadcasts nothing. Nodes whose DoSelectable() is false are never added. A node that is
// destroyed leaves the set silently (see Node). Lookups and single changes cost O(1), so
// selecting n nodes one by one and reading them back is O(n).
class Manager {
public:
    Manager() = default;
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;
    ~Manager();

    // The selected nodes, oldest selection first.
    std::vector<Node*> SelectedSelectables() const;
    bool Selected(const Node* node) const;
    std::size_t NumSelected() const { return order.size(); }
    bool IsEmpty() const { return order.empty(); }

    void Select(Node* node);
    void Deselect(Node* node);
    void Toggle(Node* node);
    // Adds every given node that is not selected yet.
    void AddToSelection(const std::vector<Node*>& nodes);
    void RemoveFromSelection(const std::vector<Node*>& nodes);
    // Makes the selection exactly `nodes`: those kept keep their place, new ones follow.
    void SetSelection(const std::vector<Node*>& nodes);
    void DeselectAll();

    SelectionChangeNotifier& GetSelectionChangeNotifier() { return notifier; }

    // While set, the changes come from keys a person presses (the view that owns the manager
    // sets it for the length of a key's handling); their messages say so.
    void SetChangesFromKeyboard(bool on) { changesFromKeyboard = on; }
    bool ChangesFromKeyboard() const { return changesFromKeyboard; }

private:
    friend class Node;

    bool Insert(Node* node);
    bool Erase(Node* node);
    void Notify(std::vector<Node*> changed);
    // Called by a node's destructor.
    void ForgetNode(Node* node);

    std::list<Node*> order;
    std::unordered_map<const Node*, std::list<Node*>::iterator> positions;
    SelectionChangeNotifier notifier;
    bool changesFromKeyboard = false;
};

}  // namespace vell::selection
