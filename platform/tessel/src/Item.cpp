/*
 * Reads one item out of a shared, constant list: a linked handle is a backend, a list and an index
 * into it. The getters count their call before they look at the handle, so a call on an unlinked
 * handle is counted too, and then fetch the record through GetRecord, which throws LinkError.
 */
#include "tessel/Item.h"

#include <utility>

#include "Operation.h"
#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"

namespace tessel {

using faults::CountCall;
using faults::Operation;

Item::Item(Source& source) {
    if (!source.IsLinked()) {
        return;
    }
    backend = source.backend;
    project = source.project;
    // The source's record is copied into a list of its own with one entry.
    siblings = std::make_shared<const ItemList>(ItemList{source.record});
}

Item::Item(std::shared_ptr<ServerBackend> backend, ProjectId project,
           std::shared_ptr<const ItemList> siblings, std::size_t index)
    : backend(std::move(backend)), project(project), siblings(std::move(siblings)), index(index) {}

bool Item::IsLinked() const {
    return backend && siblings && index < siblings->size();
}

std::u16string Item::GetName() const {
    CountCall(Operation::kItemGetName);
    return GetRecord().name;
}

// The reference points into the shared list and is good only while something still owns that list.
const std::u16string& Item::GetNameInList() const {
    CountCall(Operation::kItemGetName);
    return GetRecord().name;
}

moxcore::utility::Guid Item::GetGuid() const {
    CountCall(Operation::kItemGetGuid);
    return GetRecord().guid;
}

ItemType Item::GetType() const {
    CountCall(Operation::kItemGetType);
    return GetRecord().type;
}

const ItemRecord& Item::GetRecord() const {
    if (!IsLinked()) {
        throw LinkError(errors::kNotLinked, "the item is not linked");
    }
    return (*siblings)[index];
}

}  // namespace tessel
