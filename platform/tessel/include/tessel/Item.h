#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "moxcore/utility/Guid.h"
#include "tessel/ItemType.h"
#include "tessel/ServerBackend.h"

namespace tessel {

class Source;

// One item of a container (or a source looked up by guid, or a project's root), as a value
// handle. An unlinked item stands after the last child; calls on it throw
// LinkError(errors::kNotLinked).
class Item {
public:
    Item() = default;
    explicit Item(Source& source);
    // The item at `index` of `siblings`; unlinked when index is past the end.
    Item(std::shared_ptr<ServerBackend> backend, ProjectId project,
         std::shared_ptr<const ItemList> siblings, std::size_t index);

    bool IsLinked() const;
    std::u16string GetName() const;
    // GetName without the copy: the same counted call, answered by reference into the list the
    // item stands in (GetSiblings), so it stays valid while that list is held.
    const std::u16string& GetNameInList() const;
    moxcore::utility::Guid GetGuid() const;
    ItemType GetType() const;

    // For Container: where the item stands and what it leads to.
    const ItemRecord& GetRecord() const;
    std::size_t GetIndex() const { return index; }
    const std::shared_ptr<const ItemList>& GetSiblings() const { return siblings; }
    const std::shared_ptr<ServerBackend>& GetBackend() const { return backend; }
    ProjectId GetProjectId() const { return project; }

private:
    std::shared_ptr<ServerBackend> backend;
    ProjectId project = 0;
    std::shared_ptr<const ItemList> siblings;
    std::size_t index = 0;
};

// A source found by guid; Item(Source&) reads it.
class Source {
public:
    Source() = default;
    Source(std::shared_ptr<ServerBackend> backend, ProjectId project, ItemRecord record);

    bool IsLinked() const { return backend != nullptr; }

private:
    friend class Item;
    std::shared_ptr<ServerBackend> backend;
    ProjectId project = 0;
    ItemRecord record;
};

}  // namespace tessel
