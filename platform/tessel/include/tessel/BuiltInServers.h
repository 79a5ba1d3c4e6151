#pragma once

#include <vector>

#include "tessel/Server.h"

namespace tessel {

// Fresh embedded servers, in this order: "Kinemo" (source kind "Composition", extension
// ".kinemoproj") and "Vireo" (source kind "Sequence", extension ".vireoproj"). Each call makes
// new servers with no open projects.
std::vector<Server> GetBuiltInServers();

}  // namespace tessel
