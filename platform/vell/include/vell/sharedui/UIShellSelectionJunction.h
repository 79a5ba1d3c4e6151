#pragma once

namespace vell::selection {
class Manager;
class Node;
}  // namespace vell::selection

namespace vell::sharedui {

// Where the entries of a shell tree meet the tree's selection: every entry is handed the
// junction of its tree, and asks it, not the tree, whether it is selected.
class UIShellSelectionJunction {
public:
    // `manager` is the tree's own selection manager (not owned; the tree outlives the junction
    // it owns).
    explicit UIShellSelectionJunction(selection::Manager& selectionManager)
        : manager(&selectionManager) {}

    selection::Manager& GetSelectionManager() const { return *manager; }
    bool IsSelected(const selection::Node* node) const;

private:
    selection::Manager* manager;
};

}  // namespace vell::sharedui
