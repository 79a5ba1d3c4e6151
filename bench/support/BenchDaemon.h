#pragma once

#include <sys/types.h>

#include <filesystem>

#include "tessel/Server.h"

namespace benchsupport {

// tessel-linkd serving the built-in servers on `socket` for as long as this lives; found beside
// the benchmark's build tree, or at $TESSEL_LINKD.
class BenchDaemon {
public:
    explicit BenchDaemon(std::filesystem::path socket);
    ~BenchDaemon();
    BenchDaemon(const BenchDaemon&) = delete;
    BenchDaemon& operator=(const BenchDaemon&) = delete;

    tessel::Server Kinemo() const;

private:
    std::filesystem::path socket;
    pid_t pid = -1;
};

}  // namespace benchsupport
