/*
 * Walks the items of one container through the backend of the item it was made from. The
 * constructor links only to a linked container item that has a children id; otherwise the object
 * stays unlinked and both getters throw kNotLinked. GetFirstItem asks the backend for the list,
 * and GetNextItem steps along the list its argument carries.
 */
#include "tessel/Container.h"

#include "Operation.h"
#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"

namespace tessel {

using faults::CountCall;
using faults::Operation;

Container::Container(Item& item) {
    if (!item.IsLinked()) {
        return;
    }
    const ItemRecord& record = item.GetRecord();
    if (record.type != kItemTypeContainer || record.children == kNoContainer) {
        return;
    }
    backend = item.GetBackend();
    project = item.GetProjectId();
    id = record.children;
}

bool Container::IsLinked() const {
    return backend != nullptr;
}

void Container::UnLink() {
    backend.reset();
    project = 0;
    id = kNoContainer;
}

Item Container::GetFirstItem() const {
    // Counted before the link check, so a call on an unlinked container still uses up a call
    // number and can meet an injected fault first.
    CountCall(Operation::kContainerGetFirstItem);
    RequireLinked();
    return Item(backend, project, backend->GetContainerItems(project, id), 0);
}

Item Container::GetNextItem(const Item& current) const {
    CountCall(Operation::kContainerGetNextItem);
    RequireLinked();
    if (!current.IsLinked()) {
        throw LinkError(errors::kNotLinked, "there is no item after the last one");
    }
    if (current.GetBackend() != backend || current.GetProjectId() != project) {
        throw LinkError(errors::kNotLinked, "the item belongs to another project");
    }
    // Served from the list GetFirstItem fetched: walking costs no further round trips.
    return Item(backend, project, current.GetSiblings(), current.GetIndex() + 1);
}

void Container::RequireLinked() const {
    if (!backend) {
        throw LinkError(errors::kNotLinked, "the container is not linked");
    }
}

}  // namespace tessel
