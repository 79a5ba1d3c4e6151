#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "tessel/Server.h"

namespace testsupport {

// The projects open on `servers` (a host's server list: server and number pairs), all told; a
// server without a backend holds none.
std::size_t OpenProjects(const std::vector<std::pair<tessel::Server, std::int32_t>>& servers);

}  // namespace testsupport
