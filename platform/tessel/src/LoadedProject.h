#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "moxcore/filesupport/File.h"
#include "moxcore/utility/Guid.h"
#include "tessel/ServerBackend.h"

namespace tessel {

// Where a source stands: item `index` of container `container`.
struct SourceIndexEntry {
    moxcore::utility::Guid guid;
    ContainerId container;
    std::uint32_t index;
};

// One item of a project in depth-first file order, for searches: item `index` of `container`,
// and the slot of the container item it is in (kNoSlot for the top container's items).
struct SearchSlot {
    static constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};
    ContainerId container;
    std::uint32_t index;
    std::uint32_t parentSlot;
};

// One project as the embedded server holds it, immutable once loaded. Container ids are
// positions in `containers` plus one, so that kNoContainer (0) never names a list.
struct LoadedProject {
    moxcore::filesupport::File file;
    ContainerId root = kNoContainer;
    std::vector<std::shared_ptr<const ItemList>> containers;

    // Null when `id` names no container of this project.
    std::shared_ptr<const ItemList> FindContainer(ContainerId id) const;
    // Null when no source has `guid`; with several, the first in depth-first file order. The
    // index it looks in is made on the first lookup, so an open that nobody looks a source up
    // in (the tree's, the search's) does not pay for it. Thread-safe.
    const ItemRecord* FindSource(const moxcore::utility::Guid& guid) const;
    const ItemRecord& ItemAt(const SearchSlot& slot) const {
        return (*containers[slot.container - 1])[slot.index];
    }

    // A search looks at the start of each name, this many UTF-16 units: far more than any row
    // shows, and it keeps one huge name from costing a search (or its preparation) its size.
    static constexpr std::size_t kSearchedNameUnits = 65'536;

    // Every item reachable from the root, in depth-first file order, and each one's name in
    // the folded form searches compare (moxcore::utility::FoldForMatching), at the same index
    // (the searched start of it).
    // Made on the first search, so a project nobody searches pays nothing for them, and kept:
    // each later search only compares. Thread-safe.
    const std::vector<SearchSlot>& GetSearchOrder() const;
    const std::vector<std::u16string>& GetFoldedNames() const;

private:
    // Visits every item below the root, depth first in child order, with an explicit stack:
    // projects nest deeper than a thread's stack should be trusted with. `visit(container,
    // index, item, mark)` gets the mark its container was entered with (`rootMark` for the
    // root's) and gives the mark for the item's children, or nothing to leave them unvisited.
    template <typename Mark, typename Visit>
    void WalkItems(Mark rootMark, Visit&& visit) const;

    // Apart, so that the project stays movable while it is read.
    struct SearchOrder {
        std::once_flag made;
        std::vector<SearchSlot> slots;
        std::vector<std::u16string> foldedNames;
    };
    void MakeSearchOrder() const;
    std::unique_ptr<SearchOrder> searchOrder = std::make_unique<SearchOrder>();

    struct SourceIndex {
        std::once_flag made;
        // Sorted by guid; equal guids keep file order.
        std::vector<SourceIndexEntry> entries;
    };
    void MakeSourceIndex() const;
    std::unique_ptr<SourceIndex> sourceIndex = std::make_unique<SourceIndex>();
};

// Gives `project` its containers from `lists`, the lists a reader made with ids in the order it
// read them (from 1; items' `children` name those): renumbered depth first in child-index
// order, each when it is entered, as a project's container ids must be. `rootList` is the top
// container's list. Empties `lists`. Internal to libtessel: kept out of its exported symbols.
#pragma GCC visibility push(hidden)
void NumberContainers(std::vector<ItemList>& lists, ContainerId rootList, LoadedProject& project);
#pragma GCC visibility pop

}  // namespace tessel
