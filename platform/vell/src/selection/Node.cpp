/*
 * Lets a node know which managers hold it, so that its destructor can make them forget it. Holders
 * stores this in a single word: zero for none, the manager's pointer for one, or a pointer to a
 * heap vector, tagged in its low bit, for several.
 */
#include "vell/selection/Node.h"

#include "vell/selection/Manager.h"

namespace vell::selection {

Node::~Node() {
    for (Manager* manager : heldBy.TakeAll()) {
        manager->ForgetNode(this);
    }
}

bool Node::DoSelectable() const {
    return true;
}

Node::Holders::~Holders() {
    delete Many();
}

void Node::Holders::Add(Manager* manager) {
    static_assert(alignof(Manager*) > 1 && alignof(std::vector<Manager*>) > 1,
                  "the low bit of either pointer is free for the tag");
    if (bits == 0) {
        bits = reinterpret_cast<std::uintptr_t>(manager);
    } else if (std::vector<Manager*>* many = Many()) {
        many->push_back(manager);
    } else {
        // The second holder moves both into a vector.
        auto* both = new std::vector<Manager*>{reinterpret_cast<Manager*>(bits), manager};
        bits = reinterpret_cast<std::uintptr_t>(both) | kMany;
    }
}

void Node::Holders::Remove(Manager* manager) {
    if (std::vector<Manager*>* many = Many()) {
        std::erase(*many, manager);
        // Back to the untagged form, so a vector has at least two holders between calls.
        if (many->size() == 1) {
            bits = reinterpret_cast<std::uintptr_t>(many->front());
            delete many;
        }
    } else if (bits == reinterpret_cast<std::uintptr_t>(manager)) {
        bits = 0;
    }
}

std::vector<Manager*> Node::Holders::TakeAll() {
    std::vector<Manager*> all;
    if (std::vector<Manager*>* many = Many()) {
        all.swap(*many);
        delete many;
    } else if (bits != 0) {
        all.push_back(reinterpret_cast<Manager*>(bits));
    }
    bits = 0;
    return all;
}

}  // namespace vell::selection
