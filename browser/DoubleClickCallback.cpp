/*
 * Defines the callback's destructor out of line; it does nothing extra.
 */
#include "tesselui/DoubleClickCallback.h"

namespace tesselui {

DoubleClickCallback::~DoubleClickCallback() = default;

}  // namespace tesselui
