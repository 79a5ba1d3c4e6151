#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

// What the window tests and the benchmarks that drive real windows share around the programs
// they run (xprop, xwininfo, xdotool): no test framework in here, so a benchmark links it alone.

// Everything `command` (run by the shell) prints on stdout; empty when it cannot run.
std::string CommandOutput(const std::string& command);

// Checks `condition` every 20 ms until it holds; false when it never did within `patience`.
bool AwaitCondition(const std::function<bool()>& condition, std::chrono::milliseconds patience);

}  // namespace testsupport
