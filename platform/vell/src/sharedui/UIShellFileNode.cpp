#include "vell/sharedui/UIShellFileNode.h"

#include <ctime>

#include "moxcore/filesupport/Dir.h"
#include "moxcore/utility/UnicodeString.h"
#include "vell/sharedui/FileTypeFilter.h"
#include "vell/trackview/PlatformView.h"
#include "vell/trackview/TrackView.h"
#include "vell/utility/PictorImageResourceCache.h"
#include "vell/utility/ResourceManager.h"

namespace vell::sharedui {

UIShellFileNode::UIShellFileNode(const hierarchyview::ENodeState& state,
                                 hierarchyview::HierarchyEntryBase* parent,
                                 UIShellSelectionJunction& junction,
                                 hierarchyview::TreeControlBase* treeControl,
                                 trackview::TrackView* trackView, moxcore::filesupport::File file,
                                 std::shared_ptr<const FileTypeFilter> fileTypes)
    : UIShellHierarchyEntryBase(state, parent, junction, treeControl, trackView),
      file(std::move(file)),
      fileTypes(std::move(fileTypes)) {}

UIShellFileNode::~UIShellFileNode() = default;

void UIShellFileNode::GetNodeText(const std::uint32_t& column, std::u16string& out) const {
    if (column == 0) {
        out = moxcore::utility::DisplayText(file.GetName());
    } else if (column == 1) {
        out = GetFacts().modified ? ModifiedText(*GetFacts().modified, std::time(nullptr))
                                  : std::u16string();
    } else if (column == 2) {
        out = GetFacts().size ? SizeText(*GetFacts().size) : std::u16string();
    }
}

const FileFacts& UIShellFileNode::GetFacts() const {
    if (!facts) {
        facts = ReadFileFacts(file.GetFSPath(), false);
    }
    return *facts;
}

UIShellFileNode::ImagePtr UIShellFileNode::GetNodeImage() const {
    if (fileTypes != nullptr) {
        if (ImagePtr own = fileTypes->ImageFor(file)) {
            return own;
        }
    }
    trackview::PlatformView* platform =
        GetTrackView() != nullptr ? GetTrackView()->GetPlatformView() : nullptr;
    return utility::GetPictorImageCache().GetImage(
        utility::GetResourceManager(), platform != nullptr ? platform->GetDrawSupplier() : nullptr,
        utility::kFileImage, utility::kRawImageFileType);
}

moxui::render::TextTruncation UIShellFileNode::GetNodeTextTruncation() const {
    return moxui::render::TextTruncation::kFileNameEllipsis;
}

std::u16string UIShellFileNode::GetNodeDetail() const {
    if (!showsFolder) {
        return {};
    }
    const std::u16string& path = file.GetPath();
    const std::size_t slash = path.find_last_of(u'/');
    std::u16string folder = slash == 0 ? std::u16string(u"/") : path.substr(0, slash);
    const std::u16string home = moxcore::filesupport::Dir::Home().GetPath();
    if (home != u"/" && (folder == home || folder.starts_with(home + u'/'))) {
        folder = u"~" + folder.substr(home.size());
    }
    return moxcore::utility::DisplayText(folder);
}

std::u16string UIShellFileNode::GetNodeTooltip() const {
    return showsFolder ? moxcore::utility::DisplayText(file.GetPath()) : std::u16string();
}

bool UIShellFileNode::CanExpand() const {
    return false;
}

bool UIShellFileNode::CanCollapse() const {
    return false;
}

}  // namespace vell::sharedui
