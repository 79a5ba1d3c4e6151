#include "tesselui/ImportTypes.h"

namespace tesselui {

// Defined here so that the class's vtable and type information live in the library once.
TesselImportFunc::~TesselImportFunc() = default;

}  // namespace tesselui
