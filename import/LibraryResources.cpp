#include "import/LibraryResources.h"

#include <memory>

#include "import/ModuleHandle.h"
#include "moxui/utility/OS_ResourceManager.h"

namespace tesselui {

namespace {

// The library-wide owner of the manager. Static storage, so the unloading of the library
// destroys it; the module handle it was made on stays valid until then.
std::unique_ptr<moxui::utility::OS_ResourceManager> libraryResources;

}  // namespace

moxui::utility::OS_ResourceManager* GetLibraryResourceManager() {
    if (!libraryResources) {
        libraryResources = std::make_unique<moxui::utility::OS_ResourceManager>(GetModuleHandle());
    }
    return libraryResources.get();
}

}  // namespace tesselui
