// The data type under which linked sources travel in drag and drop. A host registers it with
// the toolkit once, when it is ready to accept such drops; registering again is harmless.
//
//   drag_and_drop_type
#include <moxcore/utility/UnicodeString.h>
#include <tesselui/DragAndDrop.h>

#include <iostream>

int main() {
    tesselui::RegisterDragAndDrop();
    std::cout << moxcore::utility::UTF16to8(tesselui::GetDragAndDropType()) << '\n';
    return 0;
}
