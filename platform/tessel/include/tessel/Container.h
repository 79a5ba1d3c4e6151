#pragma once

#include <memory>

#include "tessel/Item.h"
#include "tessel/ServerBackend.h"

namespace tessel {

// A container, made from the root item or an item of type 1. Children are walked from
// GetFirstItem while the item IsLinked. GetFirstItem fetches the container's items from the
// server in one call, so walking costs one round trip whatever the transport; each
// GetFirstItem asks again. Copies refer to the same container.
class Container {
public:
    Container() = default;
    // Unlinked when the item is not a container (or the root of a project without one).
    explicit Container(Item& item);

    bool IsLinked() const;
    void UnLink();

    // Throw LinkError(errors::kNotLinked) on an unlinked container. GetNextItem serves the list
    // that GetFirstItem fetched, so it keeps working after the project is closed; it throws
    // kNotLinked for an unlinked `current` or one of another project.
    Item GetFirstItem() const;
    Item GetNextItem(const Item& current) const;

private:
    // Throws LinkError(errors::kNotLinked) when unlinked.
    void RequireLinked() const;

    std::shared_ptr<ServerBackend> backend;
    ProjectId project = 0;
    ContainerId id = kNoContainer;
};

}  // namespace tessel
