#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tesselui {

// The project file extensions of the server that opened a project, each with its leading dot.
// The root reads them once per opening and every entry of that project's tree shares the one
// list, which nobody changes afterwards; a null list stands for no extensions.
using ProjectExtensions = std::shared_ptr<const std::vector<std::u16string>>;

}  // namespace tesselui
