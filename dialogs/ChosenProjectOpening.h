#pragma once

#include <exception>
#include <optional>

#include "moxcore/filesupport/File.h"
#include "tessel/LinkError.h"
#include "tessel/Project.h"
#include "tessel/Server.h"
#include "tesselui/ImportTypes.h"

namespace tesselui {

// The open that OK makes of the chosen project, and what it gave. The source tree holds the
// project open already, so the server shares what it loaded and this ends at once; a file
// changed since is read again. PendingOk runs it as a background action, whose discard step
// (Close) closes a project nobody took.
struct ChosenProjectOpening {
    // Any thread; never throws: what goes wrong is in the outcome.
    static ChosenProjectOpening Open(ServerList servers, const moxcore::filesupport::File& file);
    // Closes the project it opened, if any; link errors are dropped (nobody saw the project).
    void Close();

    tessel::Server server;
    tessel::Project project;
    std::optional<tessel::LinkError> error;
    // Anything else the lookup or the open threw, to be thrown again on the UI thread.
    std::exception_ptr otherError;
};

}  // namespace tesselui
