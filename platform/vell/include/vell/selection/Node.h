#pragma once

#include <vector>

namespace vell::selection {

class Manager;

// An object that selection managers can hold. A node knows the managers that currently hold
// it, so that destroying it takes it out of each of them at once: a manager never reports a
// destroyed node. That removal is silent (no SelectionChangeMessage), because the node is half
// destroyed by then; owners that want listeners told deselect the node before dropping it.
class Node {
public:
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node();

    // False keeps the node out of every selection; the base answers true.
    virtual bool DoSelectable() const;

private:
    friend class Manager;

    // Raw back-references: the managers are owned elsewhere and unregister themselves.
    std::vector<Manager*> heldBy;
};

}  // namespace vell::selection
