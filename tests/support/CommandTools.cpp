/*
 * Runs shell commands for their output and polls for conditions, both blocking the calling thread.
 */
#include "support/CommandTools.h"

#include <cstdio>
#include <thread>

namespace testsupport {

std::string CommandOutput(const std::string& command) {
    std::string text;
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[512];
        // fgets takes at most 511 characters at a time; a longer line arrives in pieces that the
        // appends join again.
        while (fgets(buffer, sizeof buffer, out) != nullptr) {
            text += buffer;
        }
        pclose(out);
    }
    return text;
}

bool AwaitCondition(const std::function<bool()>& condition, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The clock is read before the condition, so a patience of zero returns false without calling
    // it.
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace testsupport
