#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tesselhost::testing {

// One finished run of tessel-host.
struct HostRun {
    int exitCode = -1;
    std::vector<nlohmann::json> lines;  // stdout, one JSON object per line
    std::string stdoutText;
    std::string stderrText;

    // The lines whose "event" is `event`, in order.
    std::vector<nlohmann::json> Events(const std::string& event) const;
    // The one line of that event; fails the test when there is not exactly one.
    nlohmann::json Single(const std::string& event) const;
};

struct HostCall {
    std::vector<std::string> args;
    std::string input;                            // standard input
    std::map<std::string, std::string> extraEnv;  // added to the environment
};

// Runs the host built with the tests, waits for it (killing it after a timeout) and parses
// every stdout line as JSON (a line that is not JSON fails the test).
HostRun RunHost(const std::vector<std::string>& args, const std::string& input = {},
                const std::map<std::string, std::string>& extraEnv = {});

}  // namespace tesselhost::testing
