#pragma once

#include <optional>
#include <string>

namespace testsupport {

// Sets an environment variable of this process for a scope and puts the previous value back
// (or unsets it again).
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(std::string variable, const std::string& value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string variable;
    std::optional<std::string> previous;
};

}  // namespace testsupport
