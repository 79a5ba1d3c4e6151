#include "ProjectReader.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace tessel {

using moxcore::proplist::PropList;

LoadedProject ProjectReader::Read(const PropList& top, moxcore::filesupport::File file) {
    project.file = std::move(file);
    ReadTop(top);
    IndexSources();
    return std::move(project);
}

void ProjectReader::ReadTop(const PropList& top) {
    if (!top.Has("TesselProject")) {
        Fail("no \"TesselProject\" key");
    }
    const auto version = top.GetUInt32("TesselProject");
    if (!version) {
        Fail("\"TesselProject\" is not an unsigned 32-bit number");
    }
    if (*version != 1) {
        Fail("unsupported project version " + std::to_string(*version));
    }
    if (!top.Has("root")) {
        return;  // a project without a top container
    }
    const PropList* root = top.GetList("root");
    if (root == nullptr) {
        Fail("\"root\" is not a map");
    }
    ReadRoot(*root);
}

void ProjectReader::ReadRoot(const PropList& root) {
    if (ReadType(root) != kItemTypeContainer) {
        Fail("the root is not a container");
    }
    ReadName(root, false);
    ReadGuid(root, false);
    project.root = ReadContainer(root.Find("children") ? root.GetList("children") : nullptr, 1);
}

ContainerId ProjectReader::ReadContainer(const PropList* children, std::size_t level) {
    project.containers.push_back(nullptr);
    const ContainerId id = project.containers.size();
    ItemList items;
    if (children != nullptr) {
        const auto count = children->GetUInt32("count");
        if (!count) {
            Fail("children without an unsigned 32-bit \"count\"");
        }
        // The map holds "count" and exactly the children it announces; checking this first
        // also keeps a huge count from reserving anything.
        if (std::uint64_t{*count} + 1 != children->Size()) {
            Fail("\"count\" " + std::to_string(*count) + " does not match the children");
        }
        if (*count > 0 && level > limits.maxDepth) {
            Fail("items nested deeper than " + std::to_string(limits.maxDepth) + " levels");
        }
        items.reserve(*count);
        for (std::uint32_t i = 0; i < *count; ++i) {
            path.push_back(i);
            const PropList* child = children->GetList("child-" + std::to_string(i));
            if (child == nullptr) {
                Fail("missing, or not a map");
            }
            CountItem();
            items.push_back(ReadItem(*child, level));
            if (items.back().type == kItemTypeSource) {
                project.sources.push_back({items.back().guid, id, i});
            }
            path.pop_back();
        }
    }
    project.containers[id - 1] = std::make_shared<const ItemList>(std::move(items));
    return id;
}

ItemRecord ProjectReader::ReadItem(const PropList& item, std::size_t level) {
    ItemRecord record;
    record.type = static_cast<ItemType>(ReadType(item));
    record.name = ReadName(item, true);
    record.guid = ReadGuid(item, true);
    if (record.type == kItemTypeContainer) {
        const PropList* children = nullptr;
        if (item.Has("children")) {
            children = item.GetList("children");
            if (children == nullptr) {
                Fail("\"children\" is not a map");
            }
        }
        record.children = ReadContainer(children, level + 1);
    }
    return record;
}

std::int32_t ProjectReader::ReadType(const PropList& item) {
    const auto type = item.GetInt32("type");
    if (!type) {
        Fail("\"type\" is missing or not a signed 32-bit number");
    }
    return *type;
}

std::u16string ProjectReader::ReadName(const PropList& item, bool required) {
    if (!required && !item.Has("name")) {
        return {};
    }
    const std::u16string* name = item.GetUString("name");
    if (name == nullptr) {
        Fail("\"name\" is missing or not a ustring");
    }
    return *name;
}

moxcore::utility::Guid ProjectReader::ReadGuid(const PropList& item, bool required) {
    if (!required && !item.Has("guid")) {
        return {};
    }
    const std::string* text = item.GetString("guid");
    if (text == nullptr) {
        Fail("\"guid\" is missing or not a string");
    }
    try {
        return moxcore::utility::Guid(*text);
    } catch (const std::exception&) {
        Fail("\"guid\" \"" + text->substr(0, 64) + "\" is not a guid");
    }
}

void ProjectReader::CountItem() {
    if (++itemCount > limits.maxItems) {
        Fail("more than " + std::to_string(limits.maxItems) + " items");
    }
}

void ProjectReader::IndexSources() {
    std::stable_sort(
        project.sources.begin(), project.sources.end(),
        [](const SourceIndexEntry& a, const SourceIndexEntry& b) { return a.guid < b.guid; });
    project.sources.shrink_to_fit();
}

void ProjectReader::Fail(const std::string& why) const {
    if (path.empty()) {
        throw std::runtime_error(why);
    }
    std::string where = "root";
    for (const std::uint32_t index : path) {
        where += "/child-" + std::to_string(index);
    }
    throw std::runtime_error(where + ": " + why);
}

}  // namespace tessel
