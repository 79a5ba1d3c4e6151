#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "SocketConnection.h"
#include "tessel/ServerBackend.h"
#include "tessel/SocketServer.h"
#include "tessel/wire/Message.h"

// Internal to libtessel: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace tessel {

// The backend of MakeSocketServer: each operation is one request to the daemon, over a
// connection made on demand. Project ids handed out here are this backend's own; each one
// remembers the connection ("session") it was opened on, since the daemon closes a
// connection's projects when the connection ends.
class SocketBackend : public ServerBackend {
public:
    SocketBackend(std::string socketPath, std::u16string serverName, SocketServerOptions options);
    ~SocketBackend() override;

    std::u16string GetServerName() override;
    std::u16string GetSourceKind() override;
    std::vector<std::u16string> GetProjectExtensions() override;

    ProjectId OpenProject(const moxcore::filesupport::File& file) override;
    void CloseProject(ProjectId project) override;
    moxcore::filesupport::File GetProjectFile(ProjectId project) override;

    ItemRecord GetRootItem(ProjectId project) override;
    ItemRecord GetSource(ProjectId project, const moxcore::utility::Guid& guid) override;
    std::shared_ptr<const ItemList> GetContainerItems(ProjectId project,
                                                      ContainerId container) override;

    std::size_t GetOpenProjectCount() override;
    // Answered here, without a request: the projects of the current connection.
    std::size_t GetOwnOpenProjectCount() override;

private:
    struct RemoteProject {
        std::uint64_t session;
        ProjectId id;  // the daemon's
    };

    wire::Request MakeRequest(wire::Operation operation) const;
    // The request for `project`: connects first, then throws kProjectNotOpen for an id never
    // handed out (or closed) and kServerUnavailable for a project of an earlier session.
    wire::Request MakeProjectRequest(wire::Operation operation, ProjectId project);
    // One round trip: all the reply's frames. Throws LinkError for an error reply.
    std::vector<wire::Reply> Call(const wire::Request& request);
    wire::Reply CallOnce(const wire::Request& request);
    ItemRecord SingleItem(wire::Reply reply) const;
    SocketConnection& Connected();

    const std::string socketPath;
    const std::u16string serverName;
    const SocketServerOptions options;

    std::mutex mutex;  // guards everything below; held for a whole call
    std::unique_ptr<SocketConnection> connection;
    std::uint64_t session = 0;
    std::unordered_map<ProjectId, RemoteProject> projects;
    ProjectId nextProjectId = 1;
};

}  // namespace tessel

#pragma GCC visibility pop
