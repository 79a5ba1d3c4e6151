/*
 * Carries out backend operations as requests to a link daemon over a small pool of channels. Calls
 * about the server use whichever channel AnyChannel locks, while calls about a project go through
 * FindProject and CallForProject to the channel it was opened on. A project is usable only while
 * that channel still has the session recorded at opening. Where a channel's mutex and
 * projectsMutex are held together, the channel's is taken first; taking them the other way round
 * could deadlock with OpenProject.
 */
#include "SocketBackend.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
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
    return CallOnAny(MakeRequest(Operation::kGetServerName)).text;
}

std::u16string SocketBackend::GetSourceKind() {
    return CallOnAny(MakeRequest(Operation::kGetSourceKind)).text;
}

std::vector<std::u16string> SocketBackend::GetProjectExtensions() {
    return CallOnAny(MakeRequest(Operation::kGetProjectExtensions)).texts;
}

ProjectId SocketBackend::OpenProject(const moxcore::filesupport::File& file) {
    wire::Request request = MakeRequest(Operation::kOpenProject);
    request.path = file.GetPath();
    auto [channel, lock] = AnyChannel();
    const wire::Reply reply = std::move(channel->Call(request).front());
    // Zero stands for no project in a reply, so it must not be entered as a project's daemon id.
    if (reply.number == 0) {
        channel->Drop();
        throw LinkError(errors::kServerUnavailable, "the link daemon gave no project id");
    }
    const std::uint64_t session = channel->Session();
    std::lock_guard projectsLock(projectsMutex);
    // Ids count up from 1 and are not given out again after a close, so a stale id is not mistaken
    // for a later project.
    const ProjectId id = nextProjectId++;
    projects.emplace(id, RemoteProject{channel, session, reply.number});
    return id;
}

void SocketBackend::CloseProject(ProjectId project) {
    // A copy, so projectsMutex is free during the round trip, and its shared pointer keeps the
    // channel alive even if another thread erases the entry meanwhile.
    const RemoteProject remote = FindProject(project);
    try {
        CallForProject(remote, MakeRequest(Operation::kCloseProject));
    } catch (const LinkError& error) {
        // A project lost with its daemon keeps its entry, so that every later call on it says
        // so (kServerUnavailable) rather than kProjectNotOpen.
        if (error.errorCode == errors::kProjectNotOpen) {
            std::lock_guard projectsLock(projectsMutex);
            projects.erase(project);
        }
        throw;
    }
    // The entry goes only after the daemon has confirmed the close. If two threads close the same
    // project, the second erase finds nothing and does no harm.
    std::lock_guard projectsLock(projectsMutex);
    projects.erase(project);
}

moxcore::filesupport::File SocketBackend::GetProjectFile(ProjectId project) {
    // Taking front() relies on the channel returning at least one reply whenever it does not
    // throw.
    return moxcore::filesupport::File(
        CallForProject(FindProject(project), MakeRequest(Operation::kGetProjectFile)).front().path);
}

ItemRecord SocketBackend::GetRootItem(ProjectId project) {
    return SingleItem(std::move(
        CallForProject(FindProject(project), MakeRequest(Operation::kGetRootItem)).front()));
}

ItemRecord SocketBackend::GetSource(ProjectId project, const moxcore::utility::Guid& guid) {
    wire::Request request = MakeRequest(Operation::kGetSource);
    request.guid = guid;
    return SingleItem(std::move(CallForProject(FindProject(project), request).front()));
}

SourceBatch SocketBackend::GetSources(ProjectId project,
                                      const std::vector<moxcore::utility::Guid>& guids) {
    // Looked up once, before the loop: an unknown project throws even for an empty guid list, and
    // all the requests are held to the same session.
    const RemoteProject remote = FindProject(project);
    SourceBatch batch;
    batch.found.reserve(guids.size());
    // Sends the guids in slices and stops at the first failure. If the limit were 100, 250 guids
    // would go as [0, 100), [100, 200) and [200, 250).
    for (std::size_t begin = 0; begin < guids.size() && !batch.failure;
         begin += wire::kMaxRequestGuids) {
        wire::Request request = MakeRequest(Operation::kGetSources);
        const std::size_t end = std::min(guids.size(), begin + wire::kMaxRequestGuids);
        request.guids.assign(guids.begin() + static_cast<std::ptrdiff_t>(begin),
                             guids.begin() + static_cast<std::ptrdiff_t>(end));
        // Errors are kept as replies here, because throwing would lose the sources that came
        // before the one that failed.
        std::vector<wire::Reply> replies = CallForProject(remote, request, true);
        for (wire::Reply& reply : replies) {
            if (reply.error != 0) {
                batch.failure.emplace(reply.error, reply.detail);
                break;
            }
            batch.found.insert(batch.found.end(), std::make_move_iterator(reply.items.begin()),
                               std::make_move_iterator(reply.items.end()));
        }
        // Every source asked for, or those before the one that failed.
        const bool whole = batch.failure ? batch.found.size() >= begin && batch.found.size() < end
                                         : batch.found.size() == end;
        // For a slice [100, 200), success needs exactly 200 sources in the batch so far. A failure
        // needs 100 to 199, since at least the failing source is absent. Otherwise results could
        // no longer be matched to guids by position.
        if (!whole) {
            throw LinkError(errors::kServerUnavailable,
                            "the link daemon sent another number of sources than asked for");
        }
    }
    return batch;
}

std::shared_ptr<const ItemList> SocketBackend::GetContainerItems(ProjectId project,
                                                                 ContainerId container) {
    wire::Request request = MakeRequest(Operation::kGetContainerItems);
    request.container = container;
    std::vector<wire::Reply> replies = CallForProject(FindProject(project), request);
    // A listing in one reply is moved out whole; one spread over several is joined in the order
    // received.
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

SearchBatch SocketBackend::SearchProject(ProjectId project, const std::u16string& foldedText,
                                         SearchPosition from, std::size_t maxMatches) {
    wire::Request request = MakeRequest(Operation::kSearchProject);
    request.text = foldedText;
    request.from = from;
    request.limit = maxMatches;
    std::vector<wire::Reply> replies = CallForProject(FindProject(project), request);
    wire::Reply& reply = replies.front();
    // A batch must fit in one reply, and items, parents and matched run in parallel, so their
    // sizes have to agree. A next position of kSearchStart is refused because a caller continuing
    // from it would begin the search again.
    if (replies.size() != 1 || reply.number == kSearchStart ||
        reply.parents.size() != reply.items.size() || reply.matched.size() != reply.items.size()) {
        throw LinkError(errors::kServerUnavailable, "the link daemon sent no search batch");
    }
    SearchBatch batch;
    batch.items = std::move(reply.items);
    batch.parents = std::move(reply.parents);
    batch.matched = std::move(reply.matched);
    batch.next = reply.number;
    return batch;
}

void SocketBackend::PrepareSearch(ProjectId project) {
    CallForProject(FindProject(project), MakeRequest(Operation::kPrepareSearch));
}

std::size_t SocketBackend::GetOpenProjectCount() {
    return static_cast<std::size_t>(CallOnAny(MakeRequest(Operation::kGetOpenProjectCount)).number);
}

std::size_t SocketBackend::GetOwnOpenProjectCount() {
    // Copied first so that projectsMutex is released before any channel is locked. OpenProject
    // takes the two in the opposite order, and waiting for a busy channel here would also block
    // every project lookup.
    std::vector<RemoteProject> open;
    {
        std::lock_guard projectsLock(projectsMutex);
        for (const auto& entry : projects) {
            open.push_back(entry.second);
        }
    }
    // The daemon closed a lost connection's projects; those of a live one are open.
    std::size_t count = 0;
    for (const RemoteProject& remote : open) {
        std::lock_guard lock(remote.channel->mutex);
        // IsConnected is asked first because Session() opens a connection when there is none,
        // which a mere count should not do. The condition adds 1 or 0.
        count += remote.channel->IsConnected() && remote.channel->Session() == remote.session;
    }
    return count;
}

wire::Request SocketBackend::MakeRequest(Operation operation) const {
    wire::Request request;
    request.operation = operation;
    request.server = serverName;
    return request;
}

SocketBackend::LockedChannel SocketBackend::AnyChannel() {
    std::shared_ptr<SocketChannel> first;
    {
        std::lock_guard poolLock(poolMutex);
        for (const auto& channel : channels) {
            // Only tried, not waited for: blocking on a busy channel here would hold poolMutex and
            // stop other threads from reaching an idle one.
            std::unique_lock lock(channel->mutex, std::try_to_lock);
            if (lock.owns_lock()) {
                return {channel, std::move(lock)};
            }
        }
        if (channels.size() < kMaxChannels) {
            auto channel = std::make_shared<SocketChannel>(socketPath, options, sessions);
            channels.push_back(channel);
            // Locked while poolMutex is still held, so no other thread can take the new channel
            // first. It cannot block, as nobody else has seen the channel yet.
            return {channel, std::unique_lock(channel->mutex)};
        }
        first = channels.front();
    }
    // The wait happens after poolMutex is released. With four busy channels, a fifth caller waits
    // for the first one, even if another becomes free sooner.
    return {first, std::unique_lock(first->mutex)};
}

wire::Reply SocketBackend::CallOnAny(const wire::Request& request) {
    auto [channel, lock] = AnyChannel();
    return std::move(channel->Call(request).front());
}

SocketBackend::RemoteProject SocketBackend::FindProject(ProjectId project) {
    std::lock_guard projectsLock(projectsMutex);
    const auto found = projects.find(project);
    if (found == projects.end()) {
        throw LinkError(errors::kProjectNotOpen, "project " + std::to_string(project));
    }
    return found->second;
}

std::vector<wire::Reply> SocketBackend::CallForProject(const RemoteProject& remote,
                                                       wire::Request request, bool keepError) {
    std::lock_guard lock(remote.channel->mutex);
    // Session() reconnects if the connection is gone, and that yields a new number. A project
    // opened in session 3 is thus refused once the channel is in session 4, rather than its old
    // daemon id being sent over a connection that never opened it.
    if (remote.channel->Session() != remote.session) {
        throw LinkError(errors::kServerUnavailable,
                        "the project was closed when its link daemon was lost");
    }
    // The request is taken by value so that the daemon's id can be filled in here; callers know
    // only this backend's id.
    request.project = remote.id;
    return keepError ? remote.channel->CallKeepingError(request) : remote.channel->Call(request);
}

ItemRecord SocketBackend::SingleItem(wire::Reply reply) const {
    if (reply.items.size() != 1) {
        throw LinkError(errors::kServerUnavailable, "the link daemon sent no single item");
    }
    return std::move(reply.items.front());
}

Server MakeSocketServer(std::string socketPath, std::u16string serverName,
                        SocketServerOptions options) {
    return Server(
        std::make_shared<SocketBackend>(std::move(socketPath), std::move(serverName), options));
}

std::filesystem::path DefaultDaemonSocketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute path is used. An unset, empty or relative variable leads to the directory
    // under /tmp, which carries the effective user id to keep users apart:
    // /tmp/tessel-1000/linkd.sock for user 1000.
    if (runtime != nullptr && *runtime == '/') {
        return std::filesystem::path(runtime) / "tessel" / "linkd.sock";
    }
    return std::filesystem::path("/tmp") / ("tessel-" + std::to_string(::geteuid())) / "linkd.sock";
}

}  // namespace tessel
