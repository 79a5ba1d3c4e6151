/*
 * Holds what the entries of the source tree have in common: a search match and the places in the
 * row's text to mark for it. SetSearchMatch works the marks out once through the entry's own
 * GetNodeText, and painting then reads the stored result.
 */
#include "browser/ViewNodeBase.h"

#include "moxcore/utility/TextFolding.h"
#include "moxui/render/Canvas.h"

namespace tesselui {

ViewNodeBase::ViewNodeBase(const vell::hierarchyview::ENodeState& state,
                           vell::hierarchyview::HierarchyEntryBase* parent,
                           vell::sharedui::UIShellSelectionJunction& junction,
                           vell::hierarchyview::TreeControlBase* treeControl,
                           vell::trackview::TrackView* trackView)
    : UIShellHierarchyEntryBase(state, parent, junction, treeControl, trackView) {}

ViewNodeBase::~ViewNodeBase() = default;

moxcore::filesupport::Dir ViewNodeBase::GetNodeDirectory() const {
    return {};
}

const std::string& ViewNodeBase::GetNodeTag() const {
    static const std::string emptyTag;
    return emptyTag;
}

void ViewNodeBase::SetSearchMatch(const std::shared_ptr<const std::u16string>& foldedText) {
    if (!foldedText) {
        searchMarks.reset();
        return;
    }
    std::u16string text;
    GetNodeText(0, text);
    // Only what a row lays out can show a mark: a huge name is not folded whole.
    if (text.size() > moxui::render::Canvas::kMostLaidOutUnits) {
        text.resize(moxui::render::Canvas::kMostLaidOutUnits);
    }
    // The pointer itself records the match, even when the list is empty: a name whose match lies
    // beyond the cut has no marks, yet IsSearchMatch still answers true.
    searchMarks = std::make_unique<const std::vector<moxcore::utility::TextRange>>(
        moxcore::utility::FindFoldedMatches(text, *foldedText));
}

std::vector<moxcore::utility::TextRange> ViewNodeBase::GetNodeTextMarks() const {
    // Returns a copy, so a later search cannot change a list the caller still holds.
    return searchMarks ? *searchMarks : std::vector<moxcore::utility::TextRange>{};
}

}  // namespace tesselui
