/*
 * Keeps a set of selected nodes in the order they were selected. The list holds that order and the
 * map leads from a node to its place in it, so lookup and removal need no search. Insert and Erase
 * keep list, map and the node's own record of its holders in step; the public methods build on
 * them and send one message per call, after the change is complete, naming only nodes whose state
 * really changed.
 */
#include "vell/selection/Manager.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "vell/selection/Node.h"

namespace vell::selection {

Manager::~Manager() {
    // Nodes may outlive the manager, and their destructor calls each manager still recorded in
    // heldBy.
    for (Node* node : order) {
        node->heldBy.Remove(this);
    }
}

std::vector<Node*> Manager::SelectedSelectables() const {
    return {order.begin(), order.end()};
}

bool Manager::Selected(const Node* node) const {
    return positions.contains(node);
}

void Manager::Select(Node* node) {
    if (Insert(node)) {
        Notify({node});
    }
}

void Manager::Deselect(Node* node) {
    if (Erase(node)) {
        Notify({node});
    }
}

void Manager::Toggle(Node* node) {
    if (Selected(node)) {
        Deselect(node);
    } else {
        Select(node);
    }
}

void Manager::AddToSelection(const std::vector<Node*>& nodes) {
    positions.reserve(positions.size() + nodes.size());
    std::vector<Node*> changed;
    for (Node* node : nodes) {
        if (Insert(node)) {
            changed.push_back(node);
        }
    }
    Notify(std::move(changed));
}

void Manager::RemoveFromSelection(const std::vector<Node*>& nodes) {
    std::vector<Node*> changed;
    for (Node* node : nodes) {
        if (Erase(node)) {
            changed.push_back(node);
        }
    }
    Notify(std::move(changed));
}

// Nodes in both the old and the new selection keep their place and are not reported. Going from A,
// B to B, C erases A, appends C and reports A and C.
void Manager::SetSelection(const std::vector<Node*>& nodes) {
    const std::unordered_set<const Node*> wanted(nodes.begin(), nodes.end());
    std::vector<Node*> changed;
    // Collected first, because Erase removes from the list this loop walks.
    std::vector<Node*> leaving;
    for (Node* node : order) {
        if (!wanted.contains(node)) {
            leaving.push_back(node);
        }
    }
    for (Node* node : leaving) {
        Erase(node);
        changed.push_back(node);
    }
    // One table of the right size instead of a rehash at each doubling.
    positions.reserve(positions.size() + nodes.size());
    changed.reserve(changed.size() + nodes.size());
    for (Node* node : nodes) {
        if (Insert(node)) {
            changed.push_back(node);
        }
    }
    Notify(std::move(changed));
}

void Manager::DeselectAll() {
    SetSelection({});
}

bool Manager::Insert(Node* node) {
    if (node == nullptr || !node->DoSelectable() || Selected(node)) {
        return false;
    }
    positions.emplace(node, order.insert(order.end(), node));
    node->heldBy.Add(this);
    return true;
}

bool Manager::Erase(Node* node) {
    auto found = positions.find(node);
    if (found == positions.end()) {
        return false;
    }
    // The list goes first: found->second is the place in the list and is gone once the map entry
    // is erased.
    order.erase(found->second);
    positions.erase(found);
    node->heldBy.Remove(this);
    return true;
}

void Manager::Notify(std::vector<Node*> changed) {
    if (changed.empty()) {
        return;
    }
    const SelectionChangeMessage message(*this, std::move(changed), changesFromKeyboard);
    notifier.BroadcastMessage(message);
}

// Called from the node's destructor, which has already emptied heldBy, so only the list and map
// are updated, and no message is sent about a dying node.
void Manager::ForgetNode(Node* node) {
    auto found = positions.find(node);
    if (found != positions.end()) {
        order.erase(found->second);
        positions.erase(found);
    }
}

}  // namespace vell::selection
