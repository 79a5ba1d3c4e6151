// The toolkit's accessibility calls, answered by the bridge in the window module. Until the
// module is loaded there is no bridge: the calls that would start one load it, the others
// answer "none" without loading anything, so a process that never shows a window never maps
// ATK or the AT-SPI libraries.
#include "accessibility/AccessibilityHooks.h"
#include "backend/WindowModule.h"
#include "moxui/accessibility/Accessibility.h"

namespace moxui::accessibility {

using backend::GetLoadedWindowModule;
using backend::LoadWindowModule;
using backend::WindowModuleEntry;

AccessibilityHooks* GetHooks() {
    const WindowModuleEntry* module = GetLoadedWindowModule();
    return module != nullptr ? module->getHooks() : nullptr;
}

bool StartBridge() {
    const WindowModuleEntry* module = LoadWindowModule();
    return module != nullptr && module->startBridge();
}

bool IsBridgeRunning() {
    const WindowModuleEntry* module = GetLoadedWindowModule();
    return module != nullptr && module->isBridgeRunning();
}

void StartWithoutBus() {
    if (const WindowModuleEntry* module = LoadWindowModule()) {
        module->startWithoutBus();
    }
}

void* GetAccessibleObject(ui::UI_Node& node) {
    const WindowModuleEntry* module = GetLoadedWindowModule();
    return module != nullptr ? module->getAccessibleObject(node) : nullptr;
}

void* GetRootObject() {
    const WindowModuleEntry* module = GetLoadedWindowModule();
    return module != nullptr ? module->getRootObject() : nullptr;
}

std::size_t CountRowObjects() {
    const WindowModuleEntry* module = GetLoadedWindowModule();
    return module != nullptr ? module->countRowObjects() : 0;
}

void WindowOpened(ui::OS_Window& window) {
    if (const WindowModuleEntry* module = GetLoadedWindowModule()) {
        module->windowOpened(window);
    }
}

void WindowClosed(ui::OS_Window& window) {
    if (const WindowModuleEntry* module = GetLoadedWindowModule()) {
        module->windowClosed(window);
    }
}

}  // namespace moxui::accessibility
