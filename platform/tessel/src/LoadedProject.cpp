/*
 * Answers lookups in a loaded project and gives freshly read lists their final container ids.
 * WalkItems goes depth first over the items and feeds two indexes, one of sources sorted by guid
 * and one of all visited items for searches, each built once on first use. Both sit behind
 * pointers, which lets const methods fill them. NumberContainers has to run before any lookup,
 * since the walk starts at the root it sets.
 */
#include "LoadedProject.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "moxcore/utility/TextFolding.h"

namespace tessel {

// With three containers the ids 1 to 3 are found, while 0 and 4 give null.
std::shared_ptr<const ItemList> LoadedProject::FindContainer(ContainerId id) const {
    if (id == kNoContainer || id > containers.size()) {
        return nullptr;
    }
    return containers[id - 1];
}

const ItemRecord* LoadedProject::FindSource(const moxcore::utility::Guid& guid) const {
    // Threads that come while the index is being made wait here; afterwards the entries are only
    // read, so they need no lock.
    std::call_once(sourceIndex->made, [this] { MakeSourceIndex(); });
    const std::vector<SourceIndexEntry>& sources = sourceIndex->entries;
    const auto found =
        std::lower_bound(sources.begin(), sources.end(), guid,
                         [](const SourceIndexEntry& entry, const moxcore::utility::Guid& key) {
                             return entry.guid < key;
                         });
    // The search stops at the first entry not below `guid`, which may be a greater one, hence the
    // comparison. Among equal guids it is the first in file order.
    if (found == sources.end() || found->guid != guid) {
        return nullptr;
    }
    return &(*containers[found->container - 1])[found->index];
}

template <typename Mark, typename Visit>
void LoadedProject::WalkItems(Mark rootMark, Visit&& visit) const {
    struct Step {
        ContainerId container;
        std::uint32_t next;
        Mark mark;
    };
    std::vector<Step> stack;
    if (FindContainer(root)) {
        stack.push_back({root, 0, rootMark});
    }
    while (!stack.empty()) {
        Step& step = stack.back();
        const ItemList& items = *containers[step.container - 1];
        if (step.next == items.size()) {
            stack.pop_back();
            continue;
        }
        // The position moves on before the visit, so that the walk resumes with the next sibling
        // once this item's children are done.
        const std::uint32_t index = step.next++;
        const ItemRecord& item = items[index];
        const std::optional<Mark> childMark = visit(step.container, index, item, step.mark);
        if (childMark && FindContainer(item.children)) {
            stack.push_back({item.children, 0, *childMark});  // `step` is not used again
        }
    }
}

void LoadedProject::MakeSourceIndex() const {
    std::vector<SourceIndexEntry>& sources = sourceIndex->entries;
    // A source's children, if a file gives it any, are not sources of the project.
    WalkItems(0,
              [&](ContainerId container, std::uint32_t index, const ItemRecord& item,
                  int) -> std::optional<int> {
                  if (item.type == kItemTypeSource) {
                      sources.push_back({item.guid, container, index});
                      return std::nullopt;
                  }
                  return 0;
              });
    // The entries were gathered in file order, and only a stable sort keeps that order among equal
    // guids, as FindSource needs.
    std::stable_sort(
        sources.begin(), sources.end(),
        [](const SourceIndexEntry& a, const SourceIndexEntry& b) { return a.guid < b.guid; });
    sources.shrink_to_fit();
}

const std::vector<SearchSlot>& LoadedProject::GetSearchOrder() const {
    std::call_once(searchOrder->made, [this] { MakeSearchOrder(); });
    return searchOrder->slots;
}

const std::vector<std::u16string>& LoadedProject::GetFoldedNames() const {
    std::call_once(searchOrder->made, [this] { MakeSearchOrder(); });
    return searchOrder->foldedNames;
}

void LoadedProject::MakeSearchOrder() const {
    std::vector<SearchSlot>& slots = searchOrder->slots;
    WalkItems(SearchSlot::kNoSlot, [&](ContainerId container, std::uint32_t index,
                                       const ItemRecord&, std::uint32_t parentSlot) {
        // The slot about to be filled is also the mark for the item's children. If the root holds
        // A and C, and A holds B, then A gets slot 0, B slot 1 with parent 0, and C slot 2 with
        // kNoSlot.
        const auto slot = static_cast<std::uint32_t>(slots.size());
        slots.push_back({container, index, parentSlot});
        return std::optional<std::uint32_t>(slot);
    });
    std::vector<std::u16string>& folded = searchOrder->foldedNames;
    folded.reserve(slots.size());
    for (const SearchSlot& slot : slots) {
        std::u16string_view name = ItemAt(slot).name;
        if (name.size() > kSearchedNameUnits) {
            // Not after half a surrogate pair, which would fold to a character of its own.
            const bool high =
                name[kSearchedNameUnits - 1] >= 0xD800 && name[kSearchedNameUnits - 1] < 0xDC00;
            name = name.substr(0, kSearchedNameUnits - (high ? 1 : 0));
        }
        folded.push_back(moxcore::utility::FoldForMatching(name));
    }
}

void NumberContainers(std::vector<ItemList>& lists, ContainerId rootList, LoadedProject& project) {
    struct Visit {
        ContainerId list;
        ContainerId id;
        std::size_t next;
    };
    std::vector<Visit> stack;
    const auto enter = [&](ContainerId list) {
        // The id is taken on entry, but the place stays null until the list is finished, because
        // its items' `children` are still being rewritten.
        project.containers.push_back(nullptr);
        const ContainerId id = project.containers.size();
        stack.push_back(Visit{list, id, 0});
        return id;
    };
    project.root = enter(rootList);
    while (!stack.empty()) {
        // A copy, since `enter` may move the stack's elements to new memory.
        const Visit visit = stack.back();
        ItemList& entries = lists[visit.list - 1];
        if (visit.next == entries.size()) {
            // The entries are moved out, so each list may be named by one container item only.
            project.containers[visit.id - 1] = std::make_shared<const ItemList>(std::move(entries));
            stack.pop_back();
            continue;
        }
        ++stack.back().next;
        ItemRecord& item = entries[visit.next];
        if (item.type == kItemTypeContainer) {
            // The old id is used as an index without a check: every container item must come with
            // a list, even an empty one. Entering leaves `lists` alone, so `item` stays valid.
            item.children = enter(item.children);
        }
    }
    lists.clear();
}

}  // namespace tessel
