#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "SocketChannel.h"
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
    // One request per wire::kMaxRequestGuids sources, on the project's own connection.
    SourceBatch GetSources(ProjectId project,
                           const std::vector<moxcore::utility::Guid>& guids) override;
    std::shared_ptr<const ItemList> GetContainerItems(ProjectId project,
                                                      ContainerId container) override;

    // One request per batch, on the project's own connection.
    SearchBatch SearchProject(ProjectId project, const std::u16string& foldedText,
                              SearchPosition from, std::size_t maxMatches) override;

    void PrepareSearch(ProjectId project) override;

    std::size_t GetOpenProjectCount() override;
    // Answered here, without a request: the projects of the current connection.
    std::size_t GetOwnOpenProjectCount() override;

private:
    struct RemoteProject {
        std::shared_ptr<SocketChannel> channel;  // the connection it was opened on
        std::uint64_t session;                   // that connection's session then
        ProjectId id;                            // the daemon's
    };
    using LockedChannel = std::pair<std::shared_ptr<SocketChannel>, std::unique_lock<std::mutex>>;

    // How many connections calls from different threads may use at once.
    static constexpr std::size_t kMaxChannels = 4;

    wire::Request MakeRequest(wire::Operation operation) const;
    // A channel no other thread is using, locked: the first idle one, else a new one while
    // there are fewer than kMaxChannels, else the first once it is free.
    LockedChannel AnyChannel();
    wire::Reply CallOnAny(const wire::Request& request);
    // The project's entry; kProjectNotOpen for an id never handed out (or closed).
    RemoteProject FindProject(ProjectId project);
    // One round trip for `project` over its own connection, which `lock` holds: connects
    // first, then throws kServerUnavailable for a project of an earlier session.
    std::vector<wire::Reply> CallForProject(const RemoteProject& remote, wire::Request request,
                                            bool keepError = false);
    ItemRecord SingleItem(wire::Reply reply) const;

    const std::string socketPath;
    const std::u16string serverName;
    const SocketServerOptions options;
    std::atomic<std::uint64_t> sessions{0};

    std::mutex poolMutex;  // guards channels; never held while waiting for a channel
    std::vector<std::shared_ptr<SocketChannel>> channels;

    std::mutex projectsMutex;  // guards projects and nextProjectId; held only briefly
    std::unordered_map<ProjectId, RemoteProject> projects;
    ProjectId nextProjectId = 1;
};

}  // namespace tessel

#pragma GCC visibility pop
