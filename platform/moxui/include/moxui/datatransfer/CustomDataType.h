#pragma once

#include <string>

namespace moxui::datatransfer {

// The process's registry of custom data-transfer type names (clipboard and drag and drop).
// Names are compared exactly, code unit by code unit.

// Registers `name`; true when it was not registered before. Throws moxcore::utility::Error for
// an empty name, which could never name a type.
bool RegisterCustomDataType(const std::u16string& name);

bool IsCustomDataTypeRegistered(const std::u16string& name);

}  // namespace moxui::datatransfer
