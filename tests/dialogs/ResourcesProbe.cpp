// A loadable module built from the library's module-handle and resource-manager sources, so a
// test can load it, ask for its resource manager and unload it again.
#include "import/LibraryResources.h"

namespace moxui::utility {
class OS_ResourceManager;
}

extern "C" __attribute__((visibility("default"))) const moxui::utility::OS_ResourceManager*
TesselTestProbeResourceManager() {
    return tesselui::GetLibraryResourceManager();
}
