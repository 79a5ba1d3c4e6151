#pragma once

namespace tesselui {

// The handle of the loaded library (as dlopen gives it), recorded when the library is loaded
// and null again once it is unloaded. Internal; the resource manager is built on it.
void* GetModuleHandle();

}  // namespace tesselui
