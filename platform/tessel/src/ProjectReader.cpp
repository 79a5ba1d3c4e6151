/*
 * Builds a LoadedProject from the stream of list and value events of a property list, without
 * holding the whole tree of properties. ListBegin, Value and ListEnd keep a stack of frames, and
 * the open items, open children maps and index path grow and shrink with it. EndItem checks an
 * item and hands its record to the enclosing map, EndChildren puts a map's records in index order
 * and stores them as a list, and EndTop renumbers the lists into the project. Errors in the
 * content are kept as text, and Finish throws the one that won.
 */
#include "ProjectReader.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <stdexcept>
#include <utility>

#include "moxcore/utility/UnicodeString.h"

namespace tessel {

using moxcore::proplist::PropScalar;

namespace {

// The index N of a key "child-N" written as the number is written (no sign, no leading zero),
// the only form a container's children are looked up by.
std::optional<std::uint32_t> ChildIndex(std::string_view key) {
    constexpr std::string_view kPrefix = "child-";
    if (key.size() <= kPrefix.size() || key.substr(0, kPrefix.size()) != kPrefix) {
        return std::nullopt;
    }
    const std::string_view digits = key.substr(kPrefix.size());
    // "child-0" passes and "child-07" does not: otherwise two different keys could name the same
    // child, and EndChildren counts on distinct ones.
    if (digits.size() > 1 && digits.front() == '0') {
        return std::nullopt;
    }
    std::uint32_t index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The end check refuses trailing text as in "child-3x", and the error check a number beyond 32
    // bits such as 4294967296.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.front() == '+') {
        return std::nullopt;
    }
    return index;
}

bool Is(const PropScalar* value, PropScalar::Kind kind) {
    return value != nullptr && value->kind == kind;
}

}  // namespace

LoadedProject ProjectReader::Read(const moxcore::filesupport::File& file) {
    // The limits on text and open keys are enforced while reading; errors in the project's own
    // structure wait for Finish.
    moxcore::proplist::ReadPropListFileEvents(file, *this, limits.maxFileBytes, ReadLimits());
    return Finish(file);
}

LoadedProject ProjectReader::Read(std::string_view xml, moxcore::filesupport::File file) {
    moxcore::proplist::ReadPropListEvents(xml, *this, ReadLimits());
    return Finish(std::move(file));
}

moxcore::proplist::PropListReadLimits ProjectReader::ReadLimits() const {
    moxcore::proplist::PropListReadLimits read;
    read.maxTextBytes = limits.maxTextBytes;
    read.maxOpenKeys = limits.maxOpenKeys;
    return read;
}

LoadedProject ProjectReader::Finish(moxcore::filesupport::File file) {
    // Thrown only after the reading is over, so an error in the property list itself comes first.
    if (failure) {
        throw std::runtime_error(*failure);
    }
    project.file = std::move(file);
    // The project is moved out and no state is reset, so a reader object serves for one Read.
    return std::move(project);
}

void ProjectReader::ListBegin(std::string_view key) {
    if (overLimit) {
        return;
    }
    if (skipDepth > 0) {
        // Lists inside a skipped one are only counted, so that ListEnd can tell which end closes
        // the skipped list itself.
        ++skipDepth;
        return;
    }
    // The first list to open is the outermost one, and its key plays no part.
    if (frames.empty()) {
        frames.push_back(Frame::Top);
        return;
    }
    switch (frames.back()) {
        case Frame::Top:
            if (key == "root") {
                top.root = Field::Good;
                BeginItem(true, 0, 0);
                return;
            }
            if (key == "TesselProject") {
                // A list where the version number belongs is recorded as the wrong kind, and its
                // content is skipped.
                top.version = Field::Bad;
            }
            break;
        case Frame::Item: {
            ItemState& item = items.back();
            // A "children" map counts only for a container; once the type says otherwise, it
            // is not even read.
            const bool mayBeContainer =
                item.type == Field::Missing ||
                (item.type == Field::Good && item.typeValue == kItemTypeContainer);
            if (key == "children") {
                item.children = Field::Good;
                // While the type is still unknown the map is read anyway; if the item then proves
                // to be no container, EndItem drops the lists made from it.
                if (mayBeContainer) {
                    childLists.emplace_back();
                    // The root is at level 0, so the items in its map are at level 1.
                    childLists.back().level = item.level + 1;
                    frames.push_back(Frame::Children);
                    return;
                }
            } else {
                ItemValue(item, key, nullptr);
            }
            break;
        }
        case Frame::Children: {
            ChildrenState& children = childLists.back();
            // Counts every key of the map, "count" included, for the comparison in EndChildren.
            ++children.entries;
            if (const auto index = ChildIndex(key)) {
                CountItem(*index);
                // CountItem may have refused the file and emptied `childLists`, in which case
                // `children` no longer refers to anything.
                if (!overLimit) {
                    BeginItem(false, *index, children.level);
                }
                return;
            }
            ChildrenValue(children, key, nullptr);
            break;
        }
    }
    // This list is the first level skipped, and its own ListEnd brings the depth back to 0.
    skipDepth = 1;
}

void ProjectReader::ListEnd() {
    // After a refusal EndTop never runs, so it cannot replace the reason already kept.
    if (overLimit) {
        return;
    }
    if (skipDepth > 0) {
        --skipDepth;
        return;
    }
    switch (frames.back()) {
        case Frame::Top:
            EndTop();
            break;
        case Frame::Item:
            EndItem();
            break;
        case Frame::Children:
            EndChildren();
            break;
    }
    frames.pop_back();
}

void ProjectReader::Value(std::string_view key, const PropScalar& value) {
    if (overLimit || skipDepth > 0) {
        return;
    }
    switch (frames.back()) {
        case Frame::Top:
            if (key == "TesselProject") {
                top.version = Is(&value, PropScalar::Kind::UnsignedInt) ? Field::Good : Field::Bad;
                top.versionValue = value.unsignedInt;
            } else if (key == "root") {
                top.root = Field::Bad;
            }
            return;
        case Frame::Item:
            ItemValue(items.back(), key, &value);
            return;
        case Frame::Children:
            // A plain value under "child-N" counts as an entry but yields no child, so the totals
            // may agree and that child is then reported missing.
            ++childLists.back().entries;
            ChildrenValue(childLists.back(), key, &value);
            return;
    }
}

// `value` is null for a nested list.
void ProjectReader::ItemValue(ItemState& item, std::string_view key, const PropScalar* value) {
    if (key == "type") {
        item.type = Is(value, PropScalar::Kind::SignedInt) ? Field::Good : Field::Bad;
        item.typeValue = value != nullptr ? value->signedInt : 0;
    } else if (key == "name") {
        item.name = Is(value, PropScalar::Kind::UString) ? Field::Good : Field::Bad;
        if (item.name == Field::Good) {
            // The UTF-8 bytes of all names read so far are added up before this one is converted,
            // so a name that goes over the limit is never stored.
            nameBytes += value->text.size();
            if (nameBytes > limits.maxNameBytes) {
                // Names are held: this keeps a file of huge names from exhausting memory.
                Refuse(Where("names longer than " + std::to_string(limits.maxNameBytes) +
                             " bytes together"));
                // Refuse has emptied `items`, so `item` must not be touched any more.
                return;
            }
            item.nameValue = moxcore::utility::UTF8to16(value->text);
            // Held for as long as the project is open: no room beyond the text.
            if (item.nameValue.capacity() > item.nameValue.size()) {
                item.nameValue.shrink_to_fit();
            }
        }
    } else if (key == "guid") {
        item.guid = Is(value, PropScalar::Kind::String) ? Field::Good : Field::Bad;
        if (item.guid == Field::Good) {
            try {
                item.guidValue = moxcore::utility::Guid(value->text);
            } catch (const std::exception&) {
                // The error is only noted here, because EndItem reports a bad type or name first.
                // At most 64 bytes of the text are kept for the message.
                item.badGuid = std::string(value->text.substr(0, 64));
            }
        }
    } else if (key == "children") {
        item.children = Field::Bad;
    }
}

// `value` is null for a nested list that is not a child.
void ProjectReader::ChildrenValue(ChildrenState& children, std::string_view key,
                                  const PropScalar* value) {
    if (key == "count") {
        children.count = Is(value, PropScalar::Kind::UnsignedInt) ? Field::Good : Field::Bad;
        children.countValue = value != nullptr ? value->unsignedInt : 0;
    }
    // A "child-N" that is no map is found missing when its container ends.
}

void ProjectReader::BeginItem(bool isRoot, std::uint32_t index, std::size_t level) {
    if (!isRoot) {
        // The root has no index, so the path stays empty while only the root is open, and EndItem
        // takes away one step for other items only.
        path.push_back(index);
    }
    items.emplace_back();
    items.back().isRoot = isRoot;
    items.back().index = index;
    items.back().level = level;
    frames.push_back(Frame::Item);
}

void ProjectReader::EndItem() {
    ItemState& item = items.back();
    std::optional<std::string> error;
    ItemRecord record;
    const bool isContainer = item.type == Field::Good && item.typeValue == kItemTypeContainer;
    // The checks in the order a reader of the whole tree makes them: the first that fails wins.
    if (item.type != Field::Good) {
        error = Where("\"type\" is missing or not a signed 32-bit number");
    } else if (item.isRoot && !isContainer) {
        error = Where("the root is not a container");
    } else if (item.name == Field::Bad || (!item.isRoot && item.name == Field::Missing)) {
        error = Where("\"name\" is missing or not a ustring");
    } else if (item.guid == Field::Bad || (!item.isRoot && item.guid == Field::Missing)) {
        error = Where("\"guid\" is missing or not a string");
    } else if (item.badGuid) {
        error = Where("\"guid\" \"" + *item.badGuid + "\" is not a guid");
    } else if (isContainer && item.children == Field::Bad && !item.isRoot) {
        error = Where("\"children\" is not a map");
    } else if (isContainer && item.childrenError) {
        error = std::move(item.childrenError);
    }
    if (error || !isContainer) {
        // Lists already stored below a refused item, or below one that is no container, are
        // emptied.
        DropList(item.childrenList);
    } else {
        // A container without children (or, for the root, with children that are no map)
        // still gets its empty list and its id.
        record.children =
            item.childrenList != kNoContainer ? item.childrenList : AddList(ItemList());
    }
    if (!error) {
        record.type = static_cast<ItemType>(item.typeValue);
        record.name = std::move(item.nameValue);
        record.guid = item.guidValue;
    }
    // Copied because the pop below destroys `item`.
    const bool isRoot = item.isRoot;
    const std::uint32_t index = item.index;
    items.pop_back();
    if (isRoot) {
        top.rootList = record.children;
        top.rootError = std::move(error);
        return;
    }
    // Only now, since the messages above take the item's place from `path`.
    path.pop_back();
    ChildrenState& children = childLists.back();
    if (error) {
        // The lowest index wins, not the first in the file: if child-5 fails and then child-2, the
        // error of child-2 is kept.
        if (!children.childError || index < children.childError->first) {
            children.childError.emplace(index, std::move(*error));
        }
        return;
    }
    children.children.push_back(Child{index, std::move(record)});
}

void ProjectReader::EndChildren() {
    ChildrenState& children = childLists.back();
    std::optional<std::string> error;
    ContainerId list = kNoContainer;
    const std::uint32_t count = children.countValue;
    if (children.count != Field::Good) {
        error = Where("children without an unsigned 32-bit \"count\"");
    } else if (std::uint64_t{count} + 1 != children.entries) {
        // The sum is made in 64 bits so that a count of 4294967295 does not wrap to 0. A count of
        // 3 needs 4 entries, "count" being one. Past this check the count is backed by entries
        // really read, so a made-up huge one never sizes the vectors below.
        error = Where("\"count\" " + std::to_string(count) + " does not match the children");
    } else if (count > 0 && children.level > limits.maxDepth) {
        // An empty map passes at any level, as it holds no items.
        error = Where("items nested deeper than " + std::to_string(limits.maxDepth) + " levels");
    } else {
        // Keys are distinct and there are `count` of them besides "count": a child is missing
        // exactly when some key is no "child-N" map with N below the count.
        std::vector<bool> present(count, false);
        for (const Child& child : children.children) {
            // An index past the end, say child-9 with a count of 3, leaves a gap below the count
            // and shows up as a missing child.
            if (child.index < count) {
                present[child.index] = true;
            }
        }
        if (children.childError && children.childError->first < count) {
            // A child that was read but refused is not missing, and is reported with its own
            // error.
            present[children.childError->first] = true;
        }
        const auto missing = static_cast<std::uint32_t>(
            std::find(present.begin(), present.end(), false) - present.begin());
        // The lower index decides again: with child-1 missing and child-3 refused, child-1 is
        // reported, while a refused child-0 would come before it.
        if (missing < count && (!children.childError || missing < children.childError->first)) {
            error = WhereChild(missing, "missing, or not a map");
        } else if (children.childError) {
            error = std::move(children.childError->second);
        } else {
            ItemList ordered(count);
            for (Child& child : children.children) {
                // Children may stand in the file in any order. With none missing, every place is
                // filled exactly once.
                ordered[child.index] = std::move(child.record);
            }
            children.children.clear();
            list = AddList(std::move(ordered));
        }
    }
    if (error) {
        // Children that passed have lists of their own, which nothing would name any more.
        for (const Child& child : children.children) {
            DropList(child.record.children);
        }
    }
    childLists.pop_back();
    // The children have all been popped by their own EndItem, so the last open item is the one
    // this map belongs to.
    ItemState& owner = items.back();
    owner.childrenList = list;
    owner.childrenError = std::move(error);
}

void ProjectReader::EndTop() {
    if (top.version == Field::Missing) {
        failure = "no \"TesselProject\" key";
    } else if (top.version == Field::Bad) {
        failure = "\"TesselProject\" is not an unsigned 32-bit number";
    } else if (top.versionValue != 1) {
        failure = "unsupported project version " + std::to_string(top.versionValue);
    } else if (top.root == Field::Bad) {
        failure = "\"root\" is not a map";
    } else if (top.root == Field::Good && top.rootError) {
        failure = std::move(top.rootError);
    } else if (top.root == Field::Good) {
        // A list is stored when its map ends, so inner lists have lower ids than the ones around
        // them, and they need renumbering from the root down.
        NumberContainers(lists, top.rootList, project);
    }
    // else: a project without a top container
    lists.clear();
}

void ProjectReader::CountItem(std::uint32_t index) {
    // With a limit of 10 the eleventh item is refused. The root is not counted.
    if (++itemCount <= limits.maxItems) {
        return;
    }
    Refuse(WhereChild(index, "more than " + std::to_string(limits.maxItems) + " items"));
}

// Nothing more is kept; the rest of the file is still read, so that a fault of the file itself
// is reported before this one.
void ProjectReader::Refuse(std::string why) {
    // The caller has built the text before `path` is emptied here. References into `items` or
    // `childLists` end with this call, so callers have to return without using them.
    failure = std::move(why);
    overLimit = true;
    lists = {};
    items = {};
    childLists = {};
    path = {};
}

ContainerId ProjectReader::AddList(ItemList list) {
    lists.push_back(std::move(list));
    // The size after the push is the position plus one, which leaves 0 free for kNoContainer.
    return lists.size();
}

void ProjectReader::DropList(ContainerId list) {
    // Empties the list and all lists below it, with a vector of pending ids instead of recursion.
    std::vector<ContainerId> pending;
    if (list != kNoContainer) {
        pending.push_back(list);
    }
    while (!pending.empty()) {
        ItemList dropped = std::move(lists[pending.back() - 1]);
        // The place is kept, though empty, because erasing it would shift the ids of all later
        // lists.
        lists[pending.back() - 1] = ItemList();
        pending.pop_back();
        for (const ItemRecord& item : dropped) {
            if (item.children != kNoContainer) {
                pending.push_back(item.children);
            }
        }
    }
}

std::string ProjectReader::Where(const std::string& why) const {
    // An error of the root itself carries no place. With the path 2, 0 the text starts with
    // "root/child-2/child-0: ".
    if (path.empty()) {
        return why;
    }
    std::string where = "root";
    for (const std::uint32_t index : path) {
        where += "/child-" + std::to_string(index);
    }
    return where + ": " + why;
}

std::string ProjectReader::WhereChild(std::uint32_t index, const std::string& why) const {
    // For a child that is not on the path, being missing or not yet entered: the path 2 and index
    // 5 give "root/child-2/child-5: ".
    std::string where = "root";
    for (const std::uint32_t step : path) {
        where += "/child-" + std::to_string(step);
    }
    return where + "/child-" + std::to_string(index) + ": " + why;
}

}  // namespace tessel
