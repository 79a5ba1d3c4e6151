#include "moxui/utility/DynamicCastOrThrow.h"

#include "moxcore/utility/Error.h"

namespace moxui::utility {

void ThrowInvalidTypeConversion() {
    moxcore::utility::ThrowError(
        1, "$$$/mox/utility/Error/InvalidTypeConversion=Invalid type conversion.", 105, 21, true);
}

}  // namespace moxui::utility
