/*
 * Turns a thrown tessel::LinkError into a plain value to compare.
 */
#include "support/LinkErrorCode.h"

#include "tessel/LinkError.h"

namespace testsupport {

std::optional<std::int32_t> ThrownCode(const std::function<void()>& call) {
    try {
        call();
    } catch (const tessel::LinkError& error) {
        return error.errorCode;
    }
    return std::nullopt;
}

// An error whose own code is 0 looks like a return here; ThrownCode tells them apart.
std::int32_t CodeOf(const std::function<void()>& call) {
    return ThrownCode(call).value_or(0);
}

}  // namespace testsupport
