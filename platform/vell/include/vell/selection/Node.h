#pragma once

#include <cstddef>
#include <cstdint>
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

    // The managers holding a node, as raw back-references (the managers are owned elsewhere and
    // unregister themselves). A node is almost always held by none or one, and a tree has a
    // node per row, so this is one word: null, the one manager, or, tagged in its low bit, a
    // vector of two or more.
    class Holders {
    public:
        Holders() = default;
        Holders(const Holders&) = delete;
        Holders& operator=(const Holders&) = delete;
        ~Holders();

        void Add(Manager* manager);
        void Remove(Manager* manager);
        // Every holder, leaving none.
        std::vector<Manager*> TakeAll();

    private:
        static constexpr std::uintptr_t kMany = 1;
        std::vector<Manager*>* Many() const {
            return (bits & kMany) != 0 ? reinterpret_cast<std::vector<Manager*>*>(bits & ~kMany)
                                       : nullptr;
        }

        std::uintptr_t bits = 0;
    };

    Holders heldBy;
};

}  // namespace vell::selection
