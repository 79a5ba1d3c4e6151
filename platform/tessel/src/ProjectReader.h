#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LoadedProject.h"
#include "moxcore/proplist/PropListEvents.h"
#include "tessel/ProjectLimits.h"

// Internal to libtessel: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace tessel {

// Reads a project file in one streaming pass straight into a LoadedProject: no property list
// tree is built, and what is kept while reading is the compact item table and, per open
// container, the children read so far. Anything that is not a well-formed project within the
// limits throws std::runtime_error naming the item at fault (the first one, in child-index
// order, that a check of the whole tree would meet); the server turns it into
// LinkError(errors::kNotAProjectFile). A file that is no property list throws the property
// list reader's Error.
//
// A container's children may come in any order of their keys, and an item's "type" after its
// "children": children are kept as records with their index until their container ends, then
// put in index order; a "children" map read before "type" is dropped if the item is no
// container. Containers are numbered depth first in child-index order once the whole project
// is read, as their ids must be.
class ProjectReader : private moxcore::proplist::PropListEvents {
public:
    explicit ProjectReader(const ProjectLimits& limits) : limits(limits) {}

    LoadedProject Read(const moxcore::filesupport::File& file);
    // The same from the file's bytes; `file` is only what the project records as its file.
    LoadedProject Read(std::string_view xml, moxcore::filesupport::File file);

private:
    enum class Field : std::uint8_t { Missing, Good, Bad };
    enum class Frame : std::uint8_t { Top, Item, Children };

    struct ItemState {
        bool isRoot = false;
        std::uint32_t index = 0;  // in its container
        std::size_t level = 0;    // the root is 0, its items 1
        Field type = Field::Missing;
        std::int32_t typeValue = 0;
        Field name = Field::Missing;
        std::u16string nameValue;
        Field guid = Field::Missing;
        moxcore::utility::Guid guidValue;
        std::optional<std::string> badGuid;  // a string that is no guid, cut short
        Field children = Field::Missing;     // Good: a map, read as a container's children
        ContainerId childrenList = kNoContainer;
        std::optional<std::string> childrenError;
    };

    struct Child {
        std::uint32_t index;
        ItemRecord record;
    };

    struct ChildrenState {
        std::size_t level = 0;  // of its items
        Field count = Field::Missing;
        std::uint32_t countValue = 0;
        std::uint64_t entries = 0;
        std::deque<Child> children;
        // The child with the lowest index that fails, and why.
        std::optional<std::pair<std::uint32_t, std::string>> childError;
    };

    struct TopState {
        Field version = Field::Missing;
        std::uint32_t versionValue = 0;
        Field root = Field::Missing;
        ContainerId rootList = kNoContainer;
        std::optional<std::string> rootError;
    };

    void ListBegin(std::string_view key) override;
    void ListEnd() override;
    void Value(std::string_view key, const moxcore::proplist::PropScalar& value) override;

    void ItemValue(ItemState& item, std::string_view key,
                   const moxcore::proplist::PropScalar* value);
    void ChildrenValue(ChildrenState& children, std::string_view key,
                       const moxcore::proplist::PropScalar* value);
    void BeginItem(bool isRoot, std::uint32_t index, std::size_t level);
    void EndItem();
    void EndChildren();
    void EndTop();
    void CountItem(std::uint32_t index);
    void Refuse(std::string why);
    LoadedProject Finish(moxcore::filesupport::File file);

    moxcore::proplist::PropListReadLimits ReadLimits() const;
    ContainerId AddList(ItemList list);
    // Drops a list read for nothing, with every list below it.
    void DropList(ContainerId list);

    std::string Where(const std::string& why) const;
    std::string WhereChild(std::uint32_t index, const std::string& why) const;

    const ProjectLimits& limits;
    LoadedProject project;
    std::size_t itemCount = 0;
    std::size_t nameBytes = 0;  // of every name read, in UTF-8

    std::vector<Frame> frames;
    TopState top;
    std::vector<ItemState> items;
    std::vector<ChildrenState> childLists;
    // Open lists that nothing here reads: only their depth is kept.
    std::size_t skipDepth = 0;
    // The child numbers leading to the item being read, for error messages.
    std::vector<std::uint32_t> path;
    // Every container's items, numbered as read (ids from 1); renumbered by NumberContainers.
    std::vector<ItemList> lists;
    // Why the project is refused; thrown once the property list has been read to its end, so
    // that a fault of the file itself is reported first.
    std::optional<std::string> failure;
    bool overLimit = false;  // beyond a limit: nothing more is kept
};

}  // namespace tessel

#pragma GCC visibility pop
