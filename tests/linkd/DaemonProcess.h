#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace linkdtest {

struct DaemonSetup {
    // Passed as --socket unless empty.
    std::filesystem::path socket;
    std::vector<std::string> extraArgs;
    // Runs the daemon as this user (the tests run as root).
    std::optional<uid_t> runAsUid;
    std::map<std::string, std::string> extraEnv;
    // The daemon's limit of open descriptors (RLIMIT_NOFILE), when set.
    std::optional<rlim_t> openFileLimit = std::nullopt;
};

// tessel-linkd as a child process, started and waited for until it listens. Its stderr goes
// to a file that Stderr reads. The destructor kills it if it still runs.
class DaemonProcess {
public:
    explicit DaemonProcess(DaemonSetup setup);
    ~DaemonProcess();
    DaemonProcess(const DaemonProcess&) = delete;
    DaemonProcess& operator=(const DaemonProcess&) = delete;

    pid_t Pid() const { return pid; }
    void Signal(int signal) const;
    // Waits for the exit: the exit code, or 128 + the signal that ended it.
    int Wait();
    std::string Stderr() const;
    // Waits until `done` holds for the daemon's stderr so far, at most `limit`; true when it
    // did. Wakes as the daemon writes, never by the clock.
    bool AwaitStderr(const std::function<bool(const std::string&)>& done,
                     std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

private:
    pid_t pid = -1;
    std::filesystem::path stderrFile;
    bool waited = false;
};

// The uid of "nobody".
uid_t NobodyUid();

}  // namespace linkdtest
