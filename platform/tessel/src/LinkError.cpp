/*
 * Composes the text of a link error once, when it is constructed: a fixed phrase for the code, the
 * code in hexadecimal and, if there is one, the detail.
 */
#include "tessel/LinkError.h"

#include <cstdio>

#include "tessel/ErrorCodes.h"

namespace tessel {

namespace {

const char* DescribeCode(std::int32_t code) {
    switch (code) {
        case errors::kNoServer:
            return "no link server";
        case errors::kFileNotFound:
            return "project file not found";
        case errors::kNotAProjectFile:
            return "not a project file";
        case errors::kSourceNotFound:
            return "source not found";
        case errors::kProjectNotOpen:
            return "project not open";
        case errors::kNotLinked:
            return "handle not linked";
        case errors::kLimitReached:
            return "link server limit reached";
        case errors::kServerLost:
            return "link server lost";
        case errors::kServerUnavailable:
            return "link server unavailable";
        default:
            return "link error";
    }
}

std::string ComposeText(std::int32_t code, const std::string& detail) {
    char hex[16];
    // The cast prints a negative code as its 32-bit pattern, so -1 gives 0xFFFFFFFF: ten
    // characters and a terminator, which fit the 16 bytes.
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    std::string text = std::string(DescribeCode(code)) + " (" + hex + ")";
    if (!detail.empty()) {
        text += ": " + detail;
    }
    return text;
}

}  // namespace

// ComposeText gets the parameter, not `errorCode`, so the declaration order of the two members
// does not matter.
LinkError::LinkError(std::int32_t code, std::string detail)
    : errorCode(code), text(ComposeText(code, detail)) {}

}  // namespace tessel
