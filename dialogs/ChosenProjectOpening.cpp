/*
 * Runs the lookup and the open as one step that turns exceptions into fields of the result, so a
 * caller must check both error fields before using the project.
 */
#include "dialogs/ChosenProjectOpening.h"

#include "tesselui/ServerLookup.h"

namespace tesselui {

ChosenProjectOpening ChosenProjectOpening::Open(ServerList servers,
                                                const moxcore::filesupport::File& file) {
    ChosenProjectOpening outcome;
    try {
        // Stored before the open, because Close needs the same server that opened the project.
        outcome.server = FindServerForProject(servers, file);
        outcome.project = outcome.server.OpenProject(file);
    } catch (const tessel::LinkError& linkError) {
        // Link errors are kept by value, apart from the rest, which catch (...) can only hold as
        // an exception_ptr.
        outcome.error = linkError;
    } catch (...) {
        outcome.otherError = std::current_exception();
    }
    return outcome;
}

void ChosenProjectOpening::Close() {
    if (!project.IsLinked()) {
        return;
    }
    try {
        server.CloseProject(project);
    } catch (const tessel::LinkError&) {
        // Nobody saw this project; there is nobody to tell.
    }
}

}  // namespace tesselui
