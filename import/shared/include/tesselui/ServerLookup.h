#pragma once

#include "moxcore/filesupport/File.h"
#include "tessel/Server.h"
#include "tesselui/Export.h"
#include "tesselui/ImportTypes.h"

namespace tesselui {

/// The first server of `servers` (in list order) whose project extensions include the file's
/// extension (with its dot), compared exactly: case-sensitive, code unit by code unit. A
/// default-constructed server (no backend) when none matches. Asks each server for its extensions
/// once; a LinkError of that call passes to the caller. The list is not changed.
TESSELUI_API tessel::Server FindServerForProject(ServerList& servers,
                                                 const moxcore::filesupport::File& projectFile);

}  // namespace tesselui
