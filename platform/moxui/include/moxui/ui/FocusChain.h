#pragma once

#include <vector>

namespace moxui::ui {

class OS_Window;
class UI_Node;

// The keyboard focus order of a window: what Tab and Shift-Tab move through.
//
// A tab stop is a node that a person can reach (visible and enabled up to the window) and that
// either takes the focus on a click (UI_WantsFocus) or is operated like a button
// (a controls::UI_InteractiveControlView, which Space presses). Stops come in reading order:
// top to bottom, and left to right among stops that start at the same height, each placed by
// the part of it that shows (a view scrolled inside a scroll view counts where the scroll view
// is). Stops at the same place keep their tree order. A stop may place itself first or after
// another one (UI_Node::UI_GetTabPlacement).
class FocusChain {
public:
    explicit FocusChain(const OS_Window& ownerWindow) : window(ownerWindow) {}

    std::vector<UI_Node*> TabStops() const;
    // The stop after `from` (before it with `backwards`), wrapping around; the first (last)
    // stop when `from` is null or not a stop. Null when the window has no stops.
    UI_Node* Next(const UI_Node* from, bool backwards) const;

    static bool IsTabStop(const UI_Node& node);

private:
    void Collect(const UI_Node& node, std::vector<UI_Node*>& stops) const;
    static void SortInReadingOrder(std::vector<UI_Node*>& stops);
    static void ApplyPlacements(std::vector<UI_Node*>& stops);

    const OS_Window& window;
};

}  // namespace moxui::ui
