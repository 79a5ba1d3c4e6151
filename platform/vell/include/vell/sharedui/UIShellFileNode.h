#pragma once

#include <memory>
#include <optional>

#include "moxcore/filesupport/File.h"
#include "vell/sharedui/FileFacts.h"
#include "vell/sharedui/UIShellHierarchyEntryBase.h"

namespace vell::sharedui {

class FileTypeFilter;

// A file shown by the file browser: a leaf that names its file.
class UIShellFileNode : public UIShellHierarchyEntryBase {
public:
    // `fileTypes`, the browser's filter (may be null), gives the file's image when it has one
    // for the file's extension; otherwise the file shows the framework's document image.
    UIShellFileNode(const hierarchyview::ENodeState& state,
                    hierarchyview::HierarchyEntryBase* parent, UIShellSelectionJunction& junction,
                    hierarchyview::TreeControlBase* treeControl, trackview::TrackView* trackView,
                    moxcore::filesupport::File file,
                    std::shared_ptr<const FileTypeFilter> fileTypes = nullptr);
    ~UIShellFileNode() override;

    const moxcore::filesupport::File& GetFile() const { return file; }
    // A file listed away from its folder (a recent file) shows that folder as a dimmed second
    // part ("~" for the home folder), and its whole path as its tooltip, so two files of one
    // name differ.
    void SetShowsFolder(bool show) { showsFolder = show; }
    // When the file was modified and its size, read once, when first asked for, unless its
    // folder read them already (SetFacts).
    const FileFacts& GetFacts() const;
    void SetFacts(const FileFacts& known) { facts = known; }

    // The file's name (column 0; bytes that are not UTF-8 show as U+FFFD), when it was
    // modified (1) and its size (2).
    void GetNodeText(const std::uint32_t& column, std::u16string& out) const override;
    ImagePtr GetNodeImage() const override;
    // A file name gives way in the middle, keeping its end and extension.
    moxui::render::TextTruncation GetNodeTextTruncation() const override;
    std::u16string GetNodeDetail() const override;
    std::u16string GetNodeTooltip() const override;
    bool CanExpand() const override;
    bool CanCollapse() const override;

private:
    moxcore::filesupport::File file;
    std::shared_ptr<const FileTypeFilter> fileTypes;  // shared with the browser; may be null
    bool showsFolder = false;
    mutable std::optional<FileFacts> facts;
};

}  // namespace vell::sharedui
