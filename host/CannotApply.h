#pragma once

#include <stdexcept>

namespace tesselhost {

// A script command that cannot apply to the dialog as it stands; its message becomes the
// script-error line and the script goes on.
class CannotApply : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tesselhost
