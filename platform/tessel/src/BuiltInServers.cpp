/*
 * Builds a fresh embedded server for each supported project type, one file extension apiece.
 */
#include "tessel/BuiltInServers.h"

#include "tessel/EmbeddedServer.h"

namespace tessel {

std::vector<Server> GetBuiltInServers() {
    return {MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"}),
            MakeEmbeddedServer(u"Vireo", u"Sequence", {u".vireoproj"})};
}

}  // namespace tessel
