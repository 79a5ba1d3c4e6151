/*
 * Works out the order in which Tab visits a window's nodes. The stops are collected from the tree,
 * sorted by where they show, and then moved as their own placements ask; that sequence matters,
 * since placements are relative to reading order. The result is rebuilt on each request, so it
 * follows changes in layout, visibility and enabling.
 */
#include "moxui/ui/FocusChain.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "moxui/controls/UI_InteractiveControlView.h"
#include "moxui/ui/OS_Window.h"

namespace moxui::ui {

namespace {

// The top-left corner of the part of `node` that shows, in window coordinates: its rectangle
// cut by each parent's, rounded to whole units so that a half-unit difference in a layout does
// not reorder a row of controls.
moxcore::geom::PointT<long> ShownCorner(const UI_Node& node) {
    moxcore::geom::RectF shown = node.UI_GetWindowRectF();
    for (const UI_Node* parent = node.GetParent(); parent != nullptr;
         parent = parent->GetParent()) {
        const moxcore::geom::RectF bounds = parent->UI_GetWindowRectF();
        // Only the corner is cut, as the size is not used. A node at top -30 inside a parent at
        // top 10 counts as being at 10.
        shown.left = std::max(shown.left, bounds.left);
        shown.top = std::max(shown.top, bounds.top);
    }
    return {std::lround(shown.left), std::lround(shown.top)};
}

}  // namespace

// Being reachable and in the tab order is not enough: the node must also want focus or be an
// interactive control.
bool FocusChain::IsTabStop(const UI_Node& node) {
    return node.UI_IsReachable() && node.UI_IsInTabOrder() &&
           (node.UI_WantsFocus() ||
            dynamic_cast<const controls::UI_InteractiveControlView*>(&node) != nullptr);
}

// Walks the tree depth first, parents before children; the sort keeps this order for nodes at the
// same corner.
void FocusChain::Collect(const UI_Node& node, std::vector<UI_Node*>& stops) const {
    if (!node.UI_IsVisible() || !node.UI_IsEnabled()) {
        return;  // nothing inside a hidden or disabled node can be reached
    }
    // The window is the root of the walk but no stop itself.
    if (&node != &window && IsTabStop(node)) {
        stops.push_back(const_cast<UI_Node*>(&node));
    }
    for (const UI_Node::Ptr& child : node.GetChildren()) {
        Collect(*child, stops);
    }
}

// Works out each corner once, before sorting, because finding it climbs the whole parent chain.
void FocusChain::SortInReadingOrder(std::vector<UI_Node*>& stops) {
    std::vector<std::pair<moxcore::geom::PointT<long>, UI_Node*>> placed;
    placed.reserve(stops.size());
    for (UI_Node* stop : stops) {
        placed.emplace_back(ShownCorner(*stop), stop);
    }
    // Top first, then left. The sort is stable, so equal corners keep the tree's order.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return a.first.y != b.first.y ? a.first.y < b.first.y : a.first.x < b.first.x;
    });
    for (std::size_t i = 0; i < stops.size(); ++i) {
        stops[i] = placed[i].second;
    }
}

// Moves each stop with a placement of its own, either behind the node it names or to the front.
// Moves run in reading order, so if A and B both go to the front, B ends up ahead of A.
void FocusChain::ApplyPlacements(std::vector<UI_Node*>& stops) {
    std::vector<UI_Node*> placed;
    // Gathered first, because the loop below reorders `stops` while it runs.
    for (UI_Node* stop : stops) {
        if (stop->UI_GetTabPlacement().kind != UI_Node::TabPlacement::Kind::kReadingOrder) {
            placed.push_back(stop);
        }
    }
    for (UI_Node* stop : placed) {
        const UI_Node::TabPlacement placement = stop->UI_GetTabPlacement();
        auto target = stops.begin();
        if (placement.kind == UI_Node::TabPlacement::Kind::kAfter) {
            target = std::find(stops.begin(), stops.end(), placement.after);
            if (target == stops.end() || placement.after == stop) {
                continue;  // after a node that is no stop: reading order
            }
            ++target;
        }
        const auto at = std::find(stops.begin(), stops.end(), stop);
        // Positions are taken as numbers because erase invalidates the iterators.
        const auto index = static_cast<std::ptrdiff_t>(target - stops.begin());
        const auto from = static_cast<std::ptrdiff_t>(at - stops.begin());
        stops.erase(at);
        // Removing an earlier stop shifts the target down by one. In A, B, C with A placed after
        // C, the target is 3 and `from` is 0, so A goes in at 2: B, C, A.
        stops.insert(stops.begin() + (from < index ? index - 1 : index), stop);
    }
}

std::vector<UI_Node*> FocusChain::TabStops() const {
    std::vector<UI_Node*> stops;
    Collect(window, stops);
    SortInReadingOrder(stops);
    ApplyPlacements(stops);
    return stops;
}

// If `from` is null or no longer a stop, starts at the first stop, or at the last when going
// backwards.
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
    // Wraps at both ends. Adding `count` first keeps the unsigned index from going below zero: 0
    // backwards among 3 is (0 + 3 - 1) % 3 = 2.
    return stops[backwards ? (index + count - 1) % count : (index + 1) % count];
}

}  // namespace moxui::ui
