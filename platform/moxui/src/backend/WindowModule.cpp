// The window module's entry point: the table libmoxui reads after loading the module.
#include "WindowModule.h"

#include <atomic>

#include "LoopWait.h"
#include "SdlBackend.h"
#include "accessibility/AccessibilityHooks.h"
#include "moxcore/utility/Error.h"
#include "moxui/accessibility/Accessibility.h"

namespace moxui::backend {

namespace {

std::unique_ptr<WindowBackend> CreateSdlBackend(std::string* reason, std::optional<float> scale) {
    try {
        return std::make_unique<SdlBackend>(scale);
    } catch (const moxcore::utility::Error& error) {
        if (reason != nullptr) {
            *reason = error.what();
        }
        return nullptr;
    }
}

// The calls below bind to the module's own bridge (AtkBridge.cpp), not to libmoxui's
// forwarding functions of the same names: the module's definitions are hidden, so its
// references resolve inside it.
constexpr WindowModuleEntry kEntry{
    kWindowModuleVersion,
    &CreateSdlBackend,
    &accessibility::StartBridge,
    &accessibility::IsBridgeRunning,
    &accessibility::StartWithoutBus,
    &accessibility::GetAccessibleObject,
    &accessibility::GetRootObject,
    &accessibility::CountRowObjects,
    &accessibility::WindowOpened,
    &accessibility::WindowClosed,
    &accessibility::GetHooks,
};

std::atomic<const ToolkitLoopCalls*> toolkitLoop{nullptr};

}  // namespace

const ToolkitLoopCalls* GetToolkitLoopCalls() {
    return toolkitLoop.load(std::memory_order_acquire);
}

// The loop's wait, as SdlBackend calls it: libmoxui's, through the calls it gave.
bool WaitForDisplayAndHost(int displayFd, std::optional<int> timeoutMs) {
    return GetToolkitLoopCalls()->waitForDisplayAndHost(displayFd, timeoutMs);
}

void WakeUpDisplayWait() {
    GetToolkitLoopCalls()->wakeUpDisplayWait();
}

GMainContext* ModelessContext() {
    return GetToolkitLoopCalls()->modelessContext();
}

void ModelessSourcesChanged() {
    GetToolkitLoopCalls()->modelessSourcesChanged();
}

}  // namespace moxui::backend

extern "C" __attribute__((visibility("default"))) const moxui::backend::WindowModuleEntry*
moxui_window_module_entry(const moxui::backend::ToolkitLoopCalls* toolkit) {
    moxui::backend::toolkitLoop.store(toolkit, std::memory_order_release);
    return &moxui::backend::kEntry;
}
