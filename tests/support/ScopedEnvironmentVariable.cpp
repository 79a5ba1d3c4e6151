/*
 * Overrides an environment variable for a scope.
 */
#include "support/ScopedEnvironmentVariable.h"

#include <cstdlib>

namespace testsupport {

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::string variable, const std::string& value)
    : variable(std::move(variable)) {
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(this->variable.c_str())) {
        previous = old;
    }
    ::setenv(this->variable.c_str(), value.c_str(), 1);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    // A variable that was set but empty is restored as empty, not removed.
    if (previous) {
        ::setenv(variable.c_str(), previous->c_str(), 1);
    } else {
        ::unsetenv(variable.c_str());
    }
}

}  // namespace testsupport
