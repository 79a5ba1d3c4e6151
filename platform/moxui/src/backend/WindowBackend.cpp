#include "moxui/backend/WindowBackend.h"

#include "moxcore/utility/Error.h"

#if defined(MOXUI_HAVE_SDL2)
#include "SdlBackend.h"
#endif

namespace moxui::backend {

bool IsWindowBackendBuilt() {
#if defined(MOXUI_HAVE_SDL2)
    return true;
#else
    return false;
#endif
}

std::unique_ptr<WindowBackend> CreateWindowBackend(std::string* reason,
                                                   std::optional<float> scale) {
#if defined(MOXUI_HAVE_SDL2)
    try {
        return std::make_unique<SdlBackend>(scale);
    } catch (const moxcore::utility::Error& error) {
        if (reason != nullptr) {
            *reason = error.what();
        }
        return nullptr;
    }
#else
    (void)scale;
    if (reason != nullptr) {
        *reason = "the toolkit was built without SDL2, so it has no window backend";
    }
    return nullptr;
#endif
}

}  // namespace moxui::backend
