#include "tessel/Project.h"

#include <utility>

#include "Operation.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Item.h"
#include "tessel/LinkError.h"

namespace tessel {

using faults::CountCall;
using faults::Operation;

Project::Project(std::shared_ptr<ServerBackend> backend, ProjectId id)
    : backend(std::move(backend)), id(id) {}

void Project::UnLink() {
    backend.reset();
    id = 0;
}

moxcore::filesupport::File Project::GetFile() const {
    CountCall(Operation::kProjectGetFile);
    return Linked().GetProjectFile(id);
}

Source Project::GetSource(const moxcore::utility::Guid& guid) const {
    CountCall(Operation::kProjectGetSource);
    ItemRecord record = Linked().GetSource(id, guid);
    return Source(backend, id, std::move(record));
}

Item Project::GetRootItem() const {
    CountCall(Operation::kProjectGetRootItem);
    auto root = std::make_shared<const ItemList>(ItemList{Linked().GetRootItem(id)});
    return Item(backend, id, std::move(root), 0);
}

ServerBackend& Project::Linked() const {
    if (!backend) {
        throw LinkError(errors::kNotLinked, "the project handle is not linked");
    }
    return *backend;
}

}  // namespace tessel
