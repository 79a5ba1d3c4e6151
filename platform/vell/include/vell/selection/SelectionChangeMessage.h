#pragma once

#include <vector>

namespace vell::selection {

class Manager;
class Node;

// What a Manager broadcasts after each change of its selection: the manager and the nodes whose
// state changed, in the order they changed. Within one change, the nodes that left the
// selection come first (in the manager's order), then the nodes that joined it (in the order
// they were given). Whether a listed node is now selected is asked of the manager (Selected).
// The pointers are valid for the duration of the broadcast. A change made while the person
// walks with the keys says so (IsFromKeyboard), so that a listener with slow work to do for it
// can wait until the walk rests.
class SelectionChangeMessage {
public:
    SelectionChangeMessage(Manager& manager, std::vector<Node*> changed, bool fromKeyboard = false);

    Manager& GetManager() const { return *manager; }
    const std::vector<Node*>& GetNodes() const { return changed; }
    bool IsFromKeyboard() const { return fromKeyboard; }

private:
    Manager* manager;  // the sender; it outlives the message
    std::vector<Node*> changed;
    bool fromKeyboard;
};

}  // namespace vell::selection
