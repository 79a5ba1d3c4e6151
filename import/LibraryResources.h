#pragma once

namespace moxui::utility {
class OS_ResourceManager;
}

namespace tesselui {

// The library's one resource manager, on the module handle recorded when the library was
// loaded (GetModuleHandle). Made by the first call and kept by the library, which deletes it
// when it is unloaded; every call returns the same object. Both dialog layouts are loaded
// through it. Internal; called on the host's UI thread only.
moxui::utility::OS_ResourceManager* GetLibraryResourceManager();

}  // namespace tesselui
