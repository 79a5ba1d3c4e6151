#pragma once

#include <string>

#include "tesselui/Export.h"

namespace tesselui {

/// The data type name under which linked sources travel in drag and drop: "tesselsourcelist".
TESSELUI_API std::u16string GetDragAndDropType();

/// Registers GetDragAndDropType() with the toolkit's custom data types. Calling it again is
/// harmless. The library never calls it itself: when to register is the host's choice.
TESSELUI_API void RegisterDragAndDrop();

}  // namespace tesselui
