/*
 * Turns one decoded request into the bytes of its answer. Answer calls Serve, which finds the
 * server and handles the requests that need no open project; the rest go to ServeProjectRequest,
 * which first checks that this connection owns the project. A LinkError thrown on the way becomes
 * an error reply in Answer, except that SourceFrames catches its own so as to keep the items
 * already found. The set of owned projects, their sizes and the running byte total describe the
 * same projects and change together. No lock guards them, so calls on one handler must not
 * overlap.
 */
#include "RequestHandler.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "moxcore/utility/UnicodeString.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Faults.h"
#include "tessel/LinkError.h"
#include "tessel/wire/Frame.h"
#include "tessel/wire/MessageCodec.h"

namespace tessel::daemon {

using wire::Operation;

namespace {

std::string Frame(const wire::Reply& reply) {
    const std::string payload = wire::EncodeReply(reply);
    // A client drops a longer frame as a broken daemon; an error reply says what happened.
    if (payload.size() > wire::kMaxReplyBytes) {
        // Thrown rather than returned, so that Answer's catch replaces the oversized reply with a
        // short error reply, framed here in a second pass.
        throw LinkError(errors::kNotAProjectFile, "a reply of " + std::to_string(payload.size()) +
                                                      " bytes is too large to be sent");
    }
    std::string frame;
    wire::AppendFrame(frame, payload);
    return frame;
}

// The error's own detail, without the description and code that the client's LinkError adds
// again.
std::string DetailOf(const LinkError& error) {
    // An error built from the code alone shows the text that precedes the detail. If that text has
    // 20 characters, the detail starts at index 22, past the colon and the space. A message
    // without this prefix yields an empty detail.
    const std::string bare = LinkError(error.errorCode).what();
    const std::string text = error.what();
    return text.rfind(bare + ": ", 0) == 0 ? text.substr(bare.size() + 2) : std::string();
}

std::string ItemFrame(ItemRecord item) {
    wire::Reply reply;
    reply.items.push_back(std::move(item));
    return Frame(reply);
}

}  // namespace

RequestHandler::RequestHandler(const ServedServers& servers) : servers(servers) {}

RequestHandler::~RequestHandler() {
    // Closing goes through the server pointers kept in the owned set, so the ServedServers passed
    // to the constructor must outlive this handler.
    CloseAll();
}

// Only LinkError is turned into a reply; an exception of another type passes through to the
// caller.
std::string RequestHandler::Answer(const wire::Request& request) {
    try {
        return Serve(request);
    } catch (const LinkError& error) {
        wire::Reply reply;
        reply.error = error.errorCode;
        reply.detail = DetailOf(error);
        return Frame(reply);
    }
}

std::size_t RequestHandler::CloseAll() {
    // Taken before the set is cleared, and it includes projects whose close then fails.
    const std::size_t count = owned.size();
    for (const auto& [server, project] : owned) {
        // The try is inside the loop so that one failing close does not leave the remaining
        // projects open.
        try {
            server->CloseProject(project);
        } catch (const LinkError&) {
            // Closed already: nothing left to do.
        }
    }
    owned.clear();
    ownedBytes.clear();
    bytesHeld = 0;
    return count;
}

std::uintmax_t RequestHandler::RequireRoomFor(const EmbeddedServer& server,
                                              const std::u16string& path) const {
    const ClientLimits& limits = servers.GetClientLimits();
    // The project about to be opened is not in the set yet, hence >=: with a limit of 8, the
    // eighth open passes and the ninth is refused.
    if (owned.size() >= limits.maxProjects) {
        throw LinkError(errors::kLimitReached,
                        "this connection holds " + std::to_string(owned.size()) +
                            " open projects, the most the daemon allows one client");
    }
    // With an error code, file_size reports a missing or unreadable file without throwing, and the
    // open that follows gets to fail with its own error.
    std::error_code error;
    const std::uintmax_t size =
        std::filesystem::file_size(moxcore::filesupport::File(path).GetFSPath(), error);
    // A file that cannot be sized, or that the server does not read at all, is for the open
    // to report as it does.
    const std::uintmax_t bytes = error || size > server.GetLimits().maxFileBytes ? 0 : size;
    // Compares with the room left instead of adding, so a huge size cannot overflow the sum, and
    // the min keeps the unsigned subtraction from wrapping. With a limit of 100 and 70 held, 30
    // are left: a file of 30 bytes passes, one of 31 is refused.
    if (bytes > limits.maxBytes - std::min(bytesHeld, limits.maxBytes)) {
        throw LinkError(errors::kLimitReached,
                        "this connection holds " + std::to_string(bytesHeld) +
                            " bytes of projects; opening " + std::to_string(bytes) +
                            " more would pass the " + std::to_string(limits.maxBytes) +
                            " the daemon allows one client");
    }
    return bytes;
}

// Takes the project out of all three records at once. The size is subtracted before its entry is
// erased, as erasing invalidates the iterator; a project without an entry leaves the total alone.
void RequestHandler::Disown(const OwnedProject& project) {
    owned.erase(project);
    const auto found = ownedBytes.find(project);
    if (found != ownedBytes.end()) {
        bytesHeld -= found->second;
        ownedBytes.erase(found);
    }
}

std::string RequestHandler::Serve(const wire::Request& request) {
    // Runs before the server and the project are checked, so a request that names an unknown
    // server or a project of another connection is counted too.
    CountFaults(request.operation);
    EmbeddedServer& server = RequireServer(request.server);
    wire::Reply reply;
    switch (request.operation) {
        case Operation::kGetServerName:
            reply.text = server.GetServerName();
            return Frame(reply);
        case Operation::kGetSourceKind:
            reply.text = server.GetSourceKind();
            return Frame(reply);
        case Operation::kGetProjectExtensions:
            reply.texts = server.GetProjectExtensions();
            return Frame(reply);
        case Operation::kGetOpenProjectCount:
            reply.number = server.GetOpenProjectCount();
            return Frame(reply);
        case Operation::kOpenProject: {
            // The limits are checked before the open, so a refusal leaves no project behind to
            // close. The records below are written only after OpenProject has returned; if it
            // throws, they stay as they were.
            const std::uintmax_t bytes = RequireRoomFor(server, request.path);
            const ProjectId project = server.OpenProject(moxcore::filesupport::File(request.path));
            owned.emplace(&server, project);
            ownedBytes[{&server, project}] = bytes;
            bytesHeld += bytes;
            reply.number = project;
            return Frame(reply);
        }
        // An operation unknown to both switches also ends up here, and is refused for its project
        // first if this connection does not own that.
        default:
            return ServeProjectRequest(server, request);
    }
}

std::string RequestHandler::ServeProjectRequest(EmbeddedServer& server,
                                                const wire::Request& request) {
    // Has to stay ahead of the switch: none of the cases below checks ownership again.
    RequireOwned(server, request.project);
    wire::Reply reply;
    switch (request.operation) {
        case Operation::kCloseProject:
            // Ownership ends before the close, so even if CloseProject throws, the bytes are
            // released and CloseAll will not try this project again.
            Disown({&server, request.project});
            server.CloseProject(request.project);
            return Frame(reply);
        case Operation::kGetProjectFile:
            reply.path = server.GetProjectFile(request.project).GetPath();
            return Frame(reply);
        case Operation::kGetRootItem:
            return ItemFrame(server.GetRootItem(request.project));
        case Operation::kGetSource:
            return ItemFrame(server.GetSource(request.project, request.guid));
        case Operation::kGetSources:
            return SourceFrames(server, request);
        case Operation::kGetContainerItems: {
            std::string frames;
            // AppendItemFrames writes the frames itself, so this answer does not pass through the
            // size check in Frame.
            wire::AppendItemFrames(frames,
                                   *server.GetContainerItems(request.project, request.container));
            return frames;
        }
        case Operation::kSearchProject: {
            SearchBatch batch = server.SearchProject(request.project, request.text, request.from,
                                                     static_cast<std::size_t>(request.limit));
            reply.items = std::move(batch.items);
            reply.parents = std::move(batch.parents);
            reply.matched = std::move(batch.matched);
            reply.number = batch.next;
            return Frame(reply);
        }
        case Operation::kPrepareSearch:
            server.PrepareSearch(request.project);
            return Frame(reply);
        default:
            throw LinkError(errors::kNotLinked, "not an operation on a project");
    }
}

// Each source is counted and looked up as a kGetSource request would be, in turn; the first
// that fails ends the run with its error.
std::string RequestHandler::SourceFrames(EmbeddedServer& server, const wire::Request& request) {
    ItemList found;
    found.reserve(request.guids.size());
    std::optional<LinkError> failure;
    for (const moxcore::utility::Guid& guid : request.guids) {
        try {
            faults::CountServedCall("Project.GetSource");
            found.push_back(server.GetSource(request.project, guid));
        } catch (const LinkError& error) {
            // Copied, since the caught error is gone once the handler ends and its code and detail
            // are needed below.
            failure = error;
            break;
        }
    }
    std::string frames;
    // An empty guid list still gets its item frames, so the client is not left without an answer.
    // Only when the first lookup fails are they left out, and the error reply stands alone. The
    // last argument is true exactly when an error reply follows.
    if (!found.empty() || !failure) {
        wire::AppendItemFrames(frames, found, failure.has_value());
    }
    if (failure) {
        wire::Reply reply;
        reply.error = failure->errorCode;
        reply.detail = DetailOf(*failure);
        frames += Frame(reply);
    }
    return frames;
}

void RequestHandler::CountFaults(Operation operation) {
    // The handle operation each request stands for; listing a container is its first item.
    const char* name = nullptr;
    switch (operation) {
        case Operation::kGetServerName:
            name = "Server.GetServerName";
            break;
        case Operation::kGetSourceKind:
            name = "Server.GetSourceKind";
            break;
        case Operation::kGetProjectExtensions:
            name = "Server.GetProjectExtensions";
            break;
        case Operation::kOpenProject:
            name = "Server.OpenProject";
            break;
        case Operation::kCloseProject:
            name = "Server.CloseProject";
            break;
        case Operation::kGetProjectFile:
            name = "Project.GetFile";
            break;
        case Operation::kGetRootItem:
            name = "Project.GetRootItem";
            break;
        case Operation::kGetSource:
            name = "Project.GetSource";
            break;
        case Operation::kGetContainerItems:
            name = "Container.GetFirstItem";
            break;
        case Operation::kSearchProject:
            name = "Project.Search";
            break;
        case Operation::kPrepareSearch:
            name = "Project.PrepareSearch";
            break;
        // kGetSources passes uncounted here because SourceFrames counts each of its lookups;
        // kGetOpenProjectCount is not counted at all.
        default:
            return;
    }
    faults::CountServedCall(name);
}

EmbeddedServer& RequestHandler::RequireServer(const std::u16string& name) const {
    EmbeddedServer* server = servers.Find(name);
    if (server == nullptr) {
        throw LinkError(errors::kNoServer, "this daemon serves no server \"" +
                                               moxcore::utility::UTF16to8(name) + "\"");
    }
    return *server;
}

// The key pairs server and project, so the same project number on two servers means two different
// entries.
void RequestHandler::RequireOwned(EmbeddedServer& server, ProjectId project) const {
    // Other connections' projects are out of reach, as if they were not open.
    if (owned.count({&server, project}) == 0) {
        throw LinkError(errors::kProjectNotOpen, "project " + std::to_string(project));
    }
}

}  // namespace tessel::daemon
