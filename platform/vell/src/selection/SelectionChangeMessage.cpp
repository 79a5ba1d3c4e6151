#include "vell/selection/SelectionChangeMessage.h"

#include <utility>

namespace vell::selection {

SelectionChangeMessage::SelectionChangeMessage(Manager& manager, std::vector<Node*> changed)
    : manager(&manager), changed(std::move(changed)) {}

}  // namespace vell::selection
