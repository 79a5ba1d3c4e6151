#pragma once

#include <cstddef>

namespace moxui::ui {
class OS_Window;
class UI_Node;
}  // namespace moxui::ui

// Internal to libmoxui: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::accessibility {

// What the nodes tell the accessibility bridge as they change. Null until the bridge starts,
// so a process without it pays one test of a pointer per change.
class AccessibilityHooks {
public:
    virtual void NodeGone(const ui::UI_Node& node) = 0;
    virtual void ChildAdded(ui::UI_Node& parent, ui::UI_Node& child) = 0;
    virtual void ChildRemoved(ui::UI_Node& parent, ui::UI_Node& child) = 0;
    // Visibility or enabled state.
    virtual void StatesChanged(ui::UI_Node& node) = 0;
    virtual void FocusChanged(ui::OS_Window& window, ui::UI_Node* focus) = 0;
    virtual void TextChanged(ui::UI_Node& node) = 0;
    virtual void ValueChanged(ui::UI_Node& node) = 0;

protected:
    ~AccessibilityHooks() = default;
};

// The bridge's hooks, or null.
AccessibilityHooks* GetHooks();

// The modal loop's wait while the bridge runs: sleeps until `fd` (the display connection; -1:
// none) is readable, the bridge has D-Bus work, WakeUpWait is called or `timeoutMs` passed
// (-1: no limit), and dispatches the bridge's work that is ready; returns whether there was
// some (a client's call may have changed the window).
bool WaitAndDispatch(int fd, int timeoutMs);
// Ends a WaitAndDispatch early; from any thread.
void WakeUpWait();

}  // namespace moxui::accessibility

#pragma GCC visibility pop
