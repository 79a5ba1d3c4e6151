#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "moxcore/filesupport/File.h"
#include "tessel/Project.h"

namespace tessel {

class ServerBackend;

// A link server, as a value handle: copies share one backend. A default-constructed Server has
// no backend, and every call on it throws LinkError(errors::kNoServer).
class Server {
public:
    Server() = default;
    explicit Server(std::shared_ptr<ServerBackend> backend);

    bool HasBackend() const { return backend != nullptr; }

    std::u16string GetServerName() const;
    std::u16string GetSourceKind() const;
    std::vector<std::u16string> GetProjectExtensions() const;

    Project OpenProject(const moxcore::filesupport::File& file) const;
    // Closes the project on this server; the handle stays linked until its UnLink. Throws
    // LinkError(errors::kNotLinked) for an unlinked handle and errors::kProjectNotOpen for a
    // project that is closed already or was opened on another server.
    void CloseProject(Project& project) const;

    std::size_t GetOpenProjectCount() const;
    // The projects open on this server that this handle's backend opened (ServerBackend).
    std::size_t GetOwnOpenProjectCount() const;

    // Same backend.
    friend bool operator==(const Server& a, const Server& b) { return a.backend == b.backend; }

    const std::shared_ptr<ServerBackend>& GetBackend() const { return backend; }

private:
    std::shared_ptr<ServerBackend> backend;
};

}  // namespace tessel
