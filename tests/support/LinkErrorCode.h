#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace testsupport {

// The error code of the tessel::LinkError that `call` threw; nothing when it returned. Any
// other exception passes through.
std::optional<std::int32_t> ThrownCode(const std::function<void()>& call);
// The same, with 0 for a call that returned.
std::int32_t CodeOf(const std::function<void()>& call);

}  // namespace testsupport
