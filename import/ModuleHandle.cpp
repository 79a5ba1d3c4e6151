#include "import/ModuleHandle.h"

#include <dlfcn.h>

namespace tesselui {

namespace {

// The one piece of library-wide state: set by the load notification, cleared by the unload one.
void* moduleHandle = nullptr;

// Finds the handle of the object that holds this code. RTLD_NOLOAD only looks the object up; the
// reference count it takes is given back at once so the library can still be unloaded, and the
// handle stays valid for as long as the library is loaded.
void* LookUpOwnHandle() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LookUpOwnHandle), &info) == 0 ||
        info.dli_fname == nullptr) {
        return nullptr;
    }
    void* handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr) {
        dlclose(handle);
    }
    return handle;
}

__attribute__((constructor)) void OnLibraryLoaded() {
    moduleHandle = LookUpOwnHandle();
}

__attribute__((destructor)) void OnLibraryUnloaded() {
    moduleHandle = nullptr;
}

}  // namespace

void* GetModuleHandle() {
    return moduleHandle;
}

}  // namespace tesselui
