/*
 * Answers whether a node is selected by asking the junction's selection manager.
 */
#include "vell/sharedui/UIShellSelectionJunction.h"

#include "vell/selection/Manager.h"

namespace vell::sharedui {

bool UIShellSelectionJunction::IsSelected(const selection::Node* node) const {
    return manager->Selected(node);
}

}  // namespace vell::sharedui
