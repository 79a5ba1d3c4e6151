/*
 * Bundles a pointer to the manager, which must therefore outlive the message, with the changed
 * nodes and the keyboard flag.
 */
#include "vell/selection/SelectionChangeMessage.h"

#include <utility>

namespace vell::selection {

SelectionChangeMessage::SelectionChangeMessage(Manager& manager, std::vector<Node*> changed,
                                               bool fromKeyboard)
    : manager(&manager), changed(std::move(changed)), fromKeyboard(fromKeyboard) {}

}  // namespace vell::selection
