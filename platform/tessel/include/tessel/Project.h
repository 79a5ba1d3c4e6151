#pragma once

#include <memory>

#include "moxcore/filesupport/File.h"
#include "moxcore/utility/Guid.h"
#include "tessel/ServerBackend.h"

namespace tessel {

class Item;
class Source;

// An open project, as a value handle. Default-constructed: not linked. Calls on an unlinked
// handle throw LinkError(errors::kNotLinked).
class Project {
public:
    Project() = default;
    Project(std::shared_ptr<ServerBackend> backend, ProjectId id);

    bool IsLinked() const { return backend != nullptr; }
    void UnLink();

    moxcore::filesupport::File GetFile() const;
    Source GetSource(const moxcore::utility::Guid& guid) const;
    Item GetRootItem() const;

    ProjectId GetId() const { return id; }
    const std::shared_ptr<ServerBackend>& GetBackend() const { return backend; }

private:
    // The backend, or LinkError(errors::kNotLinked).
    ServerBackend& Linked() const;

    std::shared_ptr<ServerBackend> backend;
    ProjectId id = 0;
};

}  // namespace tessel
