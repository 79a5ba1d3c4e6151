#include "SocketBackend.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"
#include "tessel/wire/Frame.h"
#include "tessel/wire/MessageCodec.h"

namespace tessel {

using wire::Operation;

SocketBackend::SocketBackend(std::string socketPath, std::u16string serverName,
                             SocketServerOptions options)
    : socketPath(std::move(socketPath)), serverName(std::move(serverName)), options(options) {}

SocketBackend::~SocketBackend() = default;

std::u16string SocketBackend::GetServerName() {
    std::lock_guard lock(mutex);
    return CallOnce(MakeRequest(Operation::kGetServerName)).text;
}

std::u16string SocketBackend::GetSourceKind() {
    std::lock_guard lock(mutex);
    return CallOnce(MakeRequest(Operation::kGetSourceKind)).text;
}

std::vector<std::u16string> SocketBackend::GetProjectExtensions() {
    std::lock_guard lock(mutex);
    return CallOnce(MakeRequest(Operation::kGetProjectExtensions)).texts;
}

ProjectId SocketBackend::OpenProject(const moxcore::filesupport::File& file) {
    std::lock_guard lock(mutex);
    wire::Request request = MakeRequest(Operation::kOpenProject);
    request.path = file.GetPath();
    const wire::Reply reply = CallOnce(request);
    if (reply.number == 0) {
        connection.reset();
        throw LinkError(errors::kServerUnavailable, "the link daemon gave no project id");
    }
    const ProjectId id = nextProjectId++;
    projects.emplace(id, RemoteProject{session, reply.number});
    return id;
}

void SocketBackend::CloseProject(ProjectId project) {
    std::lock_guard lock(mutex);
    try {
        CallOnce(MakeProjectRequest(Operation::kCloseProject, project));
    } catch (const LinkError& error) {
        // A project lost with its daemon keeps its entry, so that every later call on it says
        // so (kServerUnavailable) rather than kProjectNotOpen.
        if (error.errorCode == errors::kProjectNotOpen) {
            projects.erase(project);
        }
        throw;
    }
    projects.erase(project);
}

moxcore::filesupport::File SocketBackend::GetProjectFile(ProjectId project) {
    std::lock_guard lock(mutex);
    return moxcore::filesupport::File(
        CallOnce(MakeProjectRequest(Operation::kGetProjectFile, project)).path);
}

ItemRecord SocketBackend::GetRootItem(ProjectId project) {
    std::lock_guard lock(mutex);
    return SingleItem(CallOnce(MakeProjectRequest(Operation::kGetRootItem, project)));
}

ItemRecord SocketBackend::GetSource(ProjectId project, const moxcore::utility::Guid& guid) {
    std::lock_guard lock(mutex);
    wire::Request request = MakeProjectRequest(Operation::kGetSource, project);
    request.guid = guid;
    return SingleItem(CallOnce(request));
}

std::shared_ptr<const ItemList> SocketBackend::GetContainerItems(ProjectId project,
                                                                 ContainerId container) {
    std::lock_guard lock(mutex);
    wire::Request request = MakeProjectRequest(Operation::kGetContainerItems, project);
    request.container = container;
    std::vector<wire::Reply> replies = Call(request);
    if (replies.size() == 1) {
        return std::make_shared<const ItemList>(std::move(replies.front().items));
    }
    ItemList items;
    for (auto& reply : replies) {
        items.insert(items.end(), std::make_move_iterator(reply.items.begin()),
                     std::make_move_iterator(reply.items.end()));
    }
    return std::make_shared<const ItemList>(std::move(items));
}

std::size_t SocketBackend::GetOpenProjectCount() {
    std::lock_guard lock(mutex);
    return static_cast<std::size_t>(CallOnce(MakeRequest(Operation::kGetOpenProjectCount)).number);
}

std::size_t SocketBackend::GetOwnOpenProjectCount() {
    std::lock_guard lock(mutex);
    // The daemon closed a lost connection's projects; those of the live one are open.
    if (!connection || connection->IsClosedByPeer()) {
        return 0;
    }
    std::size_t open = 0;
    for (const auto& entry : projects) {
        open += entry.second.session == session ? 1 : 0;
    }
    return open;
}

wire::Request SocketBackend::MakeRequest(Operation operation) const {
    wire::Request request;
    request.operation = operation;
    request.server = serverName;
    return request;
}

wire::Request SocketBackend::MakeProjectRequest(Operation operation, ProjectId project) {
    const auto found = projects.find(project);
    if (found == projects.end()) {
        throw LinkError(errors::kProjectNotOpen, "project " + std::to_string(project));
    }
    Connected();
    if (found->second.session != session) {
        throw LinkError(errors::kServerUnavailable,
                        "the project was closed when its link daemon was lost");
    }
    wire::Request request = MakeRequest(operation);
    request.project = found->second.id;
    return request;
}

std::vector<wire::Reply> SocketBackend::Call(const wire::Request& request) {
    std::string frame;
    wire::AppendFrame(frame, wire::EncodeRequest(request));
    std::vector<wire::Reply> replies;
    try {
        SocketConnection& link = Connected();
        link.Send(frame);
        do {
            replies.push_back(wire::DecodeReply(link.ReceiveFrame(wire::kMaxReplyBytes)));
        } while (replies.back().error == 0 && replies.back().more);
    } catch (const wire::MalformedMessage& error) {
        connection.reset();
        throw LinkError(errors::kServerUnavailable,
                        std::string("the link daemon sent a malformed reply: ") + error.what());
    } catch (const LinkError&) {
        // Only the transport throws in here; the connection is unusable after it.
        connection.reset();
        throw;
    }
    // An answer of the daemon's server: the connection stays good.
    if (replies.back().error != 0) {
        throw LinkError(replies.back().error, replies.back().detail);
    }
    return replies;
}

wire::Reply SocketBackend::CallOnce(const wire::Request& request) {
    std::vector<wire::Reply> replies = Call(request);
    return std::move(replies.front());
}

ItemRecord SocketBackend::SingleItem(wire::Reply reply) const {
    if (reply.items.size() != 1) {
        throw LinkError(errors::kServerUnavailable, "the link daemon sent no single item");
    }
    return std::move(reply.items.front());
}

SocketConnection& SocketBackend::Connected() {
    if (connection && connection->IsClosedByPeer()) {
        connection.reset();
    }
    if (!connection) {
        connection = std::make_unique<SocketConnection>(socketPath, options.replyTimeout);
        ++session;
    }
    return *connection;
}

Server MakeSocketServer(std::string socketPath, std::u16string serverName,
                        SocketServerOptions options) {
    return Server(
        std::make_shared<SocketBackend>(std::move(socketPath), std::move(serverName), options));
}

std::filesystem::path DefaultDaemonSocketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime == '/') {
        return std::filesystem::path(runtime) / "tessel" / "linkd.sock";
    }
    return std::filesystem::path("/tmp") / ("tessel-" + std::to_string(::geteuid())) / "linkd.sock";
}

}  // namespace tessel
