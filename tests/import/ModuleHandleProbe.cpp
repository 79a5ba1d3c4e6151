// A loadable module built from the library's module-handle source, so that a test can load and
// unload it and see what the load notification recorded.
#include "import/ModuleHandle.h"

extern "C" __attribute__((visibility("default"))) void* TesselTestProbeModuleHandle() {
    return tesselui::GetModuleHandle();
}
