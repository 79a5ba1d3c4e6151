#pragma once

#include <string>

namespace tesselui {

// The localised title both dialogs are built with: "Import Tessel Source".
std::u16string ImportDialogTitle();

}  // namespace tesselui
