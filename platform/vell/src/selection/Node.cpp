#include "vell/selection/Node.h"

#include "vell/selection/Manager.h"

namespace vell::selection {

Node::~Node() {
    std::vector<Manager*> managers;
    managers.swap(heldBy);
    for (Manager* manager : managers) {
        manager->ForgetNode(this);
    }
}

bool Node::DoSelectable() const {
    return true;
}

}  // namespace vell::selection
