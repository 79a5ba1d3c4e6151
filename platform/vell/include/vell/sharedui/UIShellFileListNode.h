#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "moxcore/filesupport/File.h"
#include "vell/sharedui/FileTypeFilter.h"
#include "vell/sharedui/UIShellHierarchyEntryBase.h"

namespace vell::sharedui {

class UIShellFileNode;

// A root of the file browser that is a list of files rather than a folder ("Recent projects"):
// it shows its label, and its children are the files its source gives when it is first
// expanded, in the source's order, those that exist and that the browser's file-type filter
// matches. When the filter changes, RefilterFiles applies it to the files already fetched, as a
// folder does.
class UIShellFileListNode : public UIShellHierarchyEntryBase {
public:
    // Called on the UI thread, once per expansion after a Reset; it may read files.
    using Source = std::function<std::vector<moxcore::filesupport::File>()>;

    UIShellFileListNode(hierarchyview::HierarchyEntryBase* parent,
                        UIShellSelectionJunction& junction,
                        hierarchyview::TreeControlBase* treeControl,
                        trackview::TrackView* trackView, std::u16string label, Source source,
                        std::shared_ptr<const FileTypeFilter> fileTypes);
    ~UIShellFileListNode() override;

    void GetNodeText(const std::uint32_t& column, std::u16string& out) const override;
    ImagePtr GetNodeImage() const override;
    void BuildChildList() override;
    bool DoSelectable() const override;

    void RefilterFiles();
    UIShellFileNode* FindChildFile(const moxcore::filesupport::File& file) const;

private:
    void MakeChildren();

    std::u16string label;
    Source source;
    std::shared_ptr<const FileTypeFilter> fileTypes;  // the browser's; may be null
    std::vector<moxcore::filesupport::File> files;    // what the source gave, existing
};

}  // namespace vell::sharedui
