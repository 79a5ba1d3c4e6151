/*
 * Builds a tree of nodes from a layout's property list. LoadLayout fetches and parses the
 * resource, ReadLayout checks the version and finds the root, and ReadNode then builds a node and
 * recurses into its children. Problems end as thrown errors, and each level adds its own place to
 * the message on the way up.
 */
#include "moxui/ui/ArchiveReader.h"

#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/Error.h"
#include "moxcore/utility/UnicodeString.h"
#include "moxui/utility/ResourceManager.h"

namespace moxui::ui {

namespace {

using moxcore::proplist::PropList;

constexpr const char* kLayoutResourceType = "XML";

}  // namespace

ArchiveReader::ArchiveReader(bool localizeTexts, CustomAdapter customAdapter,
                             const ArchiveAdapterRegistry& registry)
    : localizeTexts(localizeTexts), customAdapter(std::move(customAdapter)), registry(registry) {}

PropList ArchiveReader::LoadLayout(const utility::ResourceManager& resources,
                                   const std::string& name) {
    std::optional<std::string_view> bytes = resources.FindResource(kLayoutResourceType, name);
    if (!bytes) {
        moxcore::utility::ThrowError("layout \"" + name + "\": no resource of type \"XML\"");
    }
    try {
        return moxcore::proplist::ReadPropList(*bytes);
    } catch (const moxcore::utility::Error& error) {
        // Thrown again with the layout's name, which the parser does not know.
        moxcore::utility::ThrowError("layout \"" + name + "\": " + error.what());
    }
}

// Accepts version 1 alone; a missing key and an unsupported number give different messages.
UI_Node::Ptr ArchiveReader::ReadLayout(const PropList& layout) const {
    std::optional<std::uint32_t> version = layout.GetUInt32("UINodeArchive");
    if (!version) {
        moxcore::utility::ThrowError("layout has no unsigned \"UINodeArchive\" key");
    }
    if (*version != 1) {
        moxcore::utility::ThrowError("layout \"UINodeArchive\" version " +
                                     std::to_string(*version) + " is not supported");
    }
    const PropList* root = layout.GetList("root");
    if (root == nullptr) {
        moxcore::utility::ThrowError("layout has no \"root\" node map");
    }
    return ReadNode(*root);
}

// The node reads its own sections before its children are attached, so ReadArchive and the
// factories see it without them. The archive points into `nodeMap`, which must outlive it.
UI_Node::Ptr ArchiveReader::ReadNode(const PropList& nodeMap) const {
    NodeArchive archive(nodeMap, localizeTexts);
    UI_Node::Ptr node = BuildNode(archive);
    node->SetAdapterName(archive.GetAdapterName());
    AddChildren(*node, archive);
    return node;
}

// The custom adapter is asked first, so it can take over a registered name; when it returns null,
// the registry decides.
UI_Node::Ptr ArchiveReader::BuildNode(const NodeArchive& archive) const {
    if (customAdapter) {
        UI_Node::Ptr custom(customAdapter(moxcore::utility::UTF8to16(archive.GetAdapterName())));
        if (custom) {
            // Only custom nodes are told to read the archive here, since a registry factory is
            // handed it directly.
            custom->ReadArchive(archive);
            return custom;
        }
    }
    AdapterFactory factory = registry.Find(archive.GetAdapterName());
    if (!factory) {
        archive.Fail("unknown adapter \"" + archive.GetAdapterName() + "\"");
    }
    UI_Node::Ptr node = factory(archive);
    if (!node) {
        archive.Fail("the adapter's factory built no node");
    }
    return node;
}

// Children are looked up in the first section, whatever its name. Without a "children" key the
// node is a leaf, while a malformed one is an error.
void ArchiveReader::AddChildren(UI_Node& node, const NodeArchive& archive) const {
    const PropList& first = archive.GetFirstSection();
    if (!first.Has("children")) {
        return;
    }
    const PropList* children = first.GetList("children");
    if (children == nullptr) {
        archive.Fail("\"children\" is not a map");
    }
    std::optional<std::uint32_t> count = children->GetUInt32("count");
    if (!count) {
        archive.Fail("\"children\" has no unsigned \"count\"");
    }
    // Refuses an impossible count before the loop starts; a gap in the numbering is still caught
    // by the lookup below.
    if (*count > children->Size()) {
        archive.Fail("\"children\" count " + std::to_string(*count) + " exceeds its entries");
    }
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::string key = "child-" + std::to_string(i);
        const PropList* child = children->GetList(key);
        if (child == nullptr) {
            archive.Fail("\"children\" has no node map \"" + key + "\"");
        }
        try {
            node.AddChild(ReadNode(*child));
        } catch (const moxcore::utility::Error& error) {
            // Nesting these spells out the path: layout node of adapter "A": child-0: layout node
            // of adapter "B": followed by the problem.
            archive.Fail(key + ": " + error.what());
        }
    }
}

}  // namespace moxui::ui
