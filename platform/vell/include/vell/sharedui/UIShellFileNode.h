#pragma once

#include "moxcore/filesupport/File.h"
#include "vell/sharedui/UIShellHierarchyEntryBase.h"

namespace vell::sharedui {

// A file shown by the file browser: a leaf that names its file.
class UIShellFileNode : public UIShellHierarchyEntryBase {
public:
    UIShellFileNode(const hierarchyview::ENodeState& state,
                    hierarchyview::HierarchyEntryBase* parent, UIShellSelectionJunction& junction,
                    hierarchyview::TreeControlBase* treeControl, trackview::TrackView* trackView,
                    moxcore::filesupport::File file);
    ~UIShellFileNode() override;

    const moxcore::filesupport::File& GetFile() const { return file; }

    // The file's name; bytes that are not UTF-8 show as U+FFFD.
    void GetNodeText(const std::uint32_t& column, std::u16string& out) const override;
    ImagePtr GetNodeImage() const override;
    // A file name gives way in the middle, keeping its end and extension.
    moxui::render::TextTruncation GetNodeTextTruncation() const override;
    bool CanExpand() const override;
    bool CanCollapse() const override;

private:
    moxcore::filesupport::File file;
};

}  // namespace vell::sharedui
