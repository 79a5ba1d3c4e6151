#pragma once

#include <boost/function.hpp>
#include <string>

#include "moxcore/proplist/PropList.h"
#include "moxui/ui/ArchiveAdapterRegistry.h"

namespace moxui::utility {
class ResourceManager;
}

namespace moxui::ui {

// Builds node trees from layout archives.
//
// A layout's top map holds "UINodeArchive" (unsigned 1) and "root", a node map. A node map
// holds "adapter" (the class to build) and "sections"; the "children" map ("count",
// "child-0", ...) of a node's first section lists its children in order. The adapter name is
// looked up in `customAdapter` first (when set) and then in the registry. Every failure throws
// moxcore Error naming the culprit: the key, the adapter, the node id or the child's path.
class ArchiveReader {
public:
    using CustomAdapter = boost::function<UI_Node*(const std::u16string&)>;

    explicit ArchiveReader(bool localizeTexts = true, CustomAdapter customAdapter = {},
                           const ArchiveAdapterRegistry& registry = ArchiveAdapterRegistry::Get());

    UI_Node::Ptr ReadLayout(const moxcore::proplist::PropList& layout) const;
    UI_Node::Ptr ReadNode(const moxcore::proplist::PropList& node) const;

    // The layout resource of type "XML" named `name` (any case), read as a property list.
    static moxcore::proplist::PropList LoadLayout(const utility::ResourceManager& resources,
                                                  const std::string& name);

private:
    UI_Node::Ptr BuildNode(const NodeArchive& archive) const;
    void AddChildren(UI_Node& node, const NodeArchive& archive) const;

    bool localizeTexts;
    CustomAdapter customAdapter;
    const ArchiveAdapterRegistry& registry;
};

}  // namespace moxui::ui
