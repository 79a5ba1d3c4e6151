#include "tesselui/DragAndDrop.h"

#include "moxcore/utility/UnicodeString.h"
#include "moxui/datatransfer/CustomDataType.h"

namespace tesselui {

std::u16string GetDragAndDropType() {
    return moxcore::utility::AsciiToUTF16("tesselsourcelist");
}

void RegisterDragAndDrop() {
    // Whether the name was new does not matter to the host.
    static_cast<void>(moxui::datatransfer::RegisterCustomDataType(GetDragAndDropType()));
}

}  // namespace tesselui
