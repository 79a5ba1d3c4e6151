#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "ServedServers.h"
#include "tessel/wire/Message.h"

namespace tessel::daemon {

// Answers the requests of one connection and owns the projects opened through it: a request
// may only name a project that this connection opened and has not closed, and every project
// still open when the handler goes is closed then. It holds no more than the servers' client
// limits allow.
class RequestHandler {
public:
    explicit RequestHandler(const ServedServers& servers);
    ~RequestHandler();
    RequestHandler(const RequestHandler&) = delete;
    RequestHandler& operator=(const RequestHandler&) = delete;

    // The frames of the answer. A LinkError of the server becomes an error reply.
    std::string Answer(const wire::Request& request);

    std::size_t CountOwnedProjects() const { return owned.size(); }
    // Closes every project still owned; returns how many.
    std::size_t CloseAll();

private:
    using OwnedProject = std::pair<EmbeddedServer*, ProjectId>;

    // The reply frames, or LinkError.
    std::string Serve(const wire::Request& request);
    std::string ServeProjectRequest(EmbeddedServer& server, const wire::Request& request);
    static std::string SourceFrames(EmbeddedServer& server, const wire::Request& request);
    EmbeddedServer& RequireServer(const std::u16string& name) const;
    // Applies TESSEL_FAULTS of the daemon's environment to the request's operation.
    static void CountFaults(wire::Operation operation);
    void RequireOwned(EmbeddedServer& server, ProjectId project) const;
    // The size of the file about to be opened on `server`, once it is known to fit the client's
    // limits; 0 for one the server itself refuses (its own error says why).
    std::uintmax_t RequireRoomFor(const EmbeddedServer& server, const std::u16string& path) const;
    void Disown(const OwnedProject& project);

    const ServedServers& servers;
    std::set<OwnedProject> owned;
    std::map<OwnedProject, std::uintmax_t> ownedBytes;  // each owned project's file size
    std::uintmax_t bytesHeld = 0;
};

}  // namespace tessel::daemon
