#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "moxcore/filesupport/File.h"
#include "moxcore/utility/Guid.h"
#include "tessel/ItemType.h"

namespace tessel {

using ProjectId = std::uint64_t;
using ContainerId = std::uint64_t;
inline constexpr ContainerId kNoContainer = 0;

// What the service knows of one item. `children` names the container a type-1 item stands
// for (kNoContainer for other items).
struct ItemRecord {
    ItemType type = kItemTypeSource;
    std::u16string name;
    moxcore::utility::Guid guid;
    ContainerId children = kNoContainer;
};

using ItemList = std::vector<ItemRecord>;

// The server side behind the value handles: the embedded server, or a transport to a daemon.
// Every operation throws LinkError on failure.
class ServerBackend {
public:
    virtual ~ServerBackend();

    virtual std::u16string GetServerName() = 0;
    virtual std::u16string GetSourceKind() = 0;
    virtual std::vector<std::u16string> GetProjectExtensions() = 0;

    virtual ProjectId OpenProject(const moxcore::filesupport::File& file) = 0;
    virtual void CloseProject(ProjectId project) = 0;
    virtual moxcore::filesupport::File GetProjectFile(ProjectId project) = 0;

    // The project's top item; its `children` is kNoContainer when the project has no root.
    virtual ItemRecord GetRootItem(ProjectId project) = 0;
    // A source anywhere in the project, by its guid.
    virtual ItemRecord GetSource(ProjectId project, const moxcore::utility::Guid& guid) = 0;
    // All items of a container, in file order, in one call.
    virtual std::shared_ptr<const ItemList> GetContainerItems(ProjectId project,
                                                              ContainerId container) = 0;

    // The number of projects open on this server now.
    virtual std::size_t GetOpenProjectCount() = 0;
    // Of those, the ones opened through this backend and still open. A backend that is the
    // server's only client (the embedded server) counts them all; a transport shared with other
    // clients counts only its own.
    virtual std::size_t GetOwnOpenProjectCount() { return GetOpenProjectCount(); }
};

}  // namespace tessel
