#pragma once

#include <glib.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "moxui/backend/WindowBackend.h"

namespace moxui::accessibility {
class AccessibilityHooks;
}
namespace moxui::ui {
class OS_Window;
class UI_Node;
}  // namespace moxui::ui

// Internal to libmoxui and its window module: kept out of the exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::backend {

// What the window module (the SDL backend and the accessibility bridge, with the libraries
// only they need) gives libmoxui once it is loaded: one table of calls. Both sides are built
// from the same tree (the module's file name carries the version), so the table is plain C++.
struct WindowModuleEntry {
    // The version of this table, kWindowModuleVersion; a module of another layout is refused.
    int version;

    // As CreateWindowBackend, display check included.
    std::unique_ptr<WindowBackend> (*createBackend)(std::string* reason,
                                                    std::optional<float> scale);

    // The accessibility bridge's side of moxui/accessibility/Accessibility.h.
    bool (*startBridge)();
    bool (*isBridgeRunning)();
    void (*startWithoutBus)();
    void* (*getAccessibleObject)(ui::UI_Node& node);
    void* (*getRootObject)();
    std::size_t (*countRowObjects)();
    void (*windowOpened)(ui::OS_Window& window);
    void (*windowClosed)(ui::OS_Window& window);
    accessibility::AccessibilityHooks* (*getHooks)();
};

// What libmoxui gives the module in return: the modal loop's wait (LoopWait.h), whose state
// (GLib's context, the host loop, the wake-up) the toolkit's loops share, so it has one home.
struct ToolkitLoopCalls {
    bool (*waitForDisplayAndHost)(int displayFd, std::optional<int> timeoutMs);
    void (*wakeUpDisplayWait)();
    GMainContext* (*modelessContext)();
    void (*modelessSourcesChanged)();
};

inline constexpr int kWindowModuleVersion = 2;

// The module's one exported symbol, looked up by name after dlopen. Called once, with calls
// that stay valid as long as the process.
inline constexpr const char* kWindowModuleEntryName = "moxui_window_module_entry";
using WindowModuleEntryFunction = const WindowModuleEntry* (*)(const ToolkitLoopCalls* toolkit);

// The module's side: the calls libmoxui gave, null before the entry point ran.
const ToolkitLoopCalls* GetToolkitLoopCalls();

// libmoxui's side. The module loaded, or null with the reason in `reason` (when given): there is
// no module in this build, or it is not beside libmoxui, or it does not load. A loaded module
// stays loaded until the process exits (what SDL and the bridge set up lives as long); any
// thread.
const WindowModuleEntry* LoadWindowModule(std::string* reason = nullptr);
// The module if it is loaded already, else null; never loads it. Any thread.
const WindowModuleEntry* GetLoadedWindowModule();

}  // namespace moxui::backend

#pragma GCC visibility pop
