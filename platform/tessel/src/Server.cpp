/*
 * Forwards calls on a server handle to the shared ServerBackend behind it, going through Require
 * first so that a handle without a backend throws kNoServer instead of dereferencing null.
 * OpenProject puts the same backend pointer next to the new id in the Project it returns.
 * CloseProject depends on that pointer to tell whose id it was given before passing it on.
 */
#include "tessel/Server.h"

#include <utility>

#include "Operation.h"
#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"
#include "tessel/ServerBackend.h"

namespace tessel {

using faults::CountCall;
using faults::Operation;

namespace {

ServerBackend& Require(const std::shared_ptr<ServerBackend>& backend) {
    if (!backend) {
        throw LinkError(errors::kNoServer);
    }
    return *backend;
}

}  // namespace

Server::Server(std::shared_ptr<ServerBackend> backend) : backend(std::move(backend)) {}

std::u16string Server::GetServerName() const {
    CountCall(Operation::kServerGetServerName);
    return Require(backend).GetServerName();
}

std::u16string Server::GetSourceKind() const {
    CountCall(Operation::kServerGetSourceKind);
    return Require(backend).GetSourceKind();
}

std::vector<std::u16string> Server::GetProjectExtensions() const {
    CountCall(Operation::kServerGetProjectExtensions);
    return Require(backend).GetProjectExtensions();
}

Project Server::OpenProject(const moxcore::filesupport::File& file) const {
    CountCall(Operation::kServerOpenProject);
    const ProjectId id = Require(backend).OpenProject(file);
    return Project(backend, id);
}

void Server::CloseProject(Project& project) const {
    CountCall(Operation::kServerCloseProject);
    // Checked before the project is looked at, so a handle without a backend reports kNoServer
    // even when the project is unlinked too.
    ServerBackend& server = Require(backend);
    if (!project.IsLinked()) {
        throw LinkError(errors::kNotLinked, "the project handle is not linked");
    }
    // Project ids are only unique per server: never close another server's project by its id.
    if (project.GetBackend() != backend) {
        throw LinkError(errors::kProjectNotOpen, "the project is not open on this server");
    }
    server.CloseProject(project.GetId());
}

// Unlike the calls above, the two counts are not passed to CountCall.
std::size_t Server::GetOpenProjectCount() const {
    return Require(backend).GetOpenProjectCount();
}

std::size_t Server::GetOwnOpenProjectCount() const {
    return Require(backend).GetOwnOpenProjectCount();
}

}  // namespace tessel
