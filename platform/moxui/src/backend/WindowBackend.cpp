/*
 * Creates the window backend in two steps: the environment must name a display, then the module
 * LoadWindowModule returns builds the backend. Each failure gives null.
 */
#include "moxui/backend/WindowBackend.h"

#include <cstdlib>

#include "WindowModule.h"

namespace moxui::backend {

namespace {

// An empty variable counts as unset: DISPLAY="" with the other two missing gives false.
bool SomeDisplayIsNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsWindowBackendBuilt() {
#if defined(MOXUI_HAVE_SDL2)
    return true;
#else
    return false;
#endif
}

// Without SDL2 the display check is skipped, so the reason comes from LoadWindowModule and tells
// of the build, not the display.
std::unique_ptr<WindowBackend> CreateWindowBackend(std::string* reason,
                                                   std::optional<float> scale) {
    // Without a display there is nothing to open: say so before loading the window stack.
    if (IsWindowBackendBuilt() && !SomeDisplayIsNamed()) {
        if (reason != nullptr) {
            *reason = "cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        }
        return nullptr;
    }
    const WindowModuleEntry* module = LoadWindowModule(reason);
    if (module == nullptr) {
        return nullptr;
    }
    return module->createBackend(reason, scale);
}

}  // namespace moxui::backend
