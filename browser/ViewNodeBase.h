#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "moxcore/filesupport/Dir.h"
#include "moxcore/utility/Guid.h"
#include "vell/sharedui/UIShellHierarchyEntryBase.h"

namespace tesselui {

// The base of every entry of the source tree. It leaves the image, the text and the building of
// children to each kind of entry, and answers the directory and tag questions the same way for
// all of them (no folder; one shared empty tag). Its one state is the search an entry matched,
// if any, whose matches its row marks.
class ViewNodeBase : public vell::sharedui::UIShellHierarchyEntryBase {
public:
    // Hands the five on to the framework base, which keeps the last three for the children.
    ViewNodeBase(const vell::hierarchyview::ENodeState& state,
                 vell::hierarchyview::HierarchyEntryBase* parent,
                 vell::sharedui::UIShellSelectionJunction& junction,
                 vell::hierarchyview::TreeControlBase* treeControl,
                 vell::trackview::TrackView* trackView);
    ~ViewNodeBase() override;

    ImagePtr GetNodeImage() const override = 0;
    void GetNodeText(const std::uint32_t& column, std::u16string& out) const override = 0;
    void BuildChildList() override = 0;
    // A default-constructed folder: entries of a project stand for no folder on disk.
    moxcore::filesupport::Dir GetNodeDirectory() const;
    // One empty string shared by every entry, made on first use.
    const std::string& GetNodeTag() const;

    // The guid of the item the entry stands for; null for the root.
    virtual const moxcore::utility::Guid* GetItemGuid() const { return nullptr; }

    // The entry matched a search for `foldedText` (moxcore::utility::FoldForMatching form);
    // null: it did not. Where the text occurs in the row's text is found here, once per
    // search, not each time the row is painted.
    void SetSearchMatch(const std::shared_ptr<const std::u16string>& foldedText);
    bool IsSearchMatch() const { return searchMarks != nullptr; }
    // Where the search's text occurs in the row's text; nothing when the entry did not match.
    std::vector<moxcore::utility::TextRange> GetNodeTextMarks() const override;

private:
    // The marks of the search the entry matched; null while it matched none.
    std::unique_ptr<const std::vector<moxcore::utility::TextRange>> searchMarks;
};

}  // namespace tesselui
