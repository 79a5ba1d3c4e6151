#include "moxui/ui/FocusChain.h"

#include <algorithm>

#include "moxui/controls/UI_InteractiveControlView.h"
#include "moxui/ui/OS_Window.h"

namespace moxui::ui {

bool FocusChain::IsTabStop(const UI_Node& node) {
    return node.UI_IsReachable() &&
           (node.UI_WantsFocus() ||
            dynamic_cast<const controls::UI_InteractiveControlView*>(&node) != nullptr);
}

void FocusChain::Collect(const UI_Node& node, std::vector<UI_Node*>& stops) const {
    if (!node.UI_IsVisible() || !node.UI_IsEnabled()) {
        return;  // nothing inside a hidden or disabled node can be reached
    }
    if (&node != &window && IsTabStop(node)) {
        stops.push_back(const_cast<UI_Node*>(&node));
    }
    for (const UI_Node::Ptr& child : node.GetChildren()) {
        Collect(*child, stops);
    }
}

std::vector<UI_Node*> FocusChain::TabStops() const {
    std::vector<UI_Node*> stops;
    Collect(window, stops);
    return stops;
}

UI_Node* FocusChain::Next(const UI_Node* from, bool backwards) const {
    const std::vector<UI_Node*> stops = TabStops();
    if (stops.empty()) {
        return nullptr;
    }
    const auto at = std::find(stops.begin(), stops.end(), from);
    if (at == stops.end()) {
        return backwards ? stops.back() : stops.front();
    }
    const auto index = static_cast<std::size_t>(at - stops.begin());
    const std::size_t count = stops.size();
    return stops[backwards ? (index + count - 1) % count : (index + 1) % count];
}

}  // namespace moxui::ui
