#include "vell/sharedui/UIShellFileListNode.h"

#include <unordered_map>

#include "vell/sharedui/ImageFolderIcon.h"
#include "vell/sharedui/UIShellFileNode.h"
#include "vell/trackview/TrackView.h"

namespace vell::sharedui {

UIShellFileListNode::UIShellFileListNode(hierarchyview::HierarchyEntryBase* parent,
                                         UIShellSelectionJunction& junction,
                                         hierarchyview::TreeControlBase* treeControl,
                                         trackview::TrackView* trackView, std::u16string label,
                                         Source source,
                                         std::shared_ptr<const FileTypeFilter> fileTypes)
    : UIShellHierarchyEntryBase(hierarchyview::kNodeCollapsed, parent, junction, treeControl,
                                trackView),
      label(std::move(label)),
      source(std::move(source)),
      fileTypes(std::move(fileTypes)) {}

UIShellFileListNode::~UIShellFileListNode() = default;

void UIShellFileListNode::GetNodeText(const std::uint32_t& column, std::u16string& out) const {
    out = column == 0 ? label : std::u16string();  // a list has no date or size of its own
}

UIShellFileListNode::ImagePtr UIShellFileListNode::GetNodeImage() const {
    return ImageFolderIcon(GetTrackView() != nullptr ? GetTrackView()->GetPlatformView() : nullptr,
                           {});
}

void UIShellFileListNode::BuildChildList() {
    files.clear();
    if (source) {
        for (moxcore::filesupport::File& file : source()) {
            if (file.Exists()) {
                files.push_back(std::move(file));
            }
        }
    }
    MakeChildren();
}

bool UIShellFileListNode::DoSelectable() const {
    return false;
}

void UIShellFileListNode::RefilterFiles() {
    if (ChildrenFetched()) {
        MakeChildren();
    }
}

UIShellFileNode* UIShellFileListNode::FindChildFile(const moxcore::filesupport::File& file) const {
    for (const Ptr& child : GetChildren()) {
        auto* node = dynamic_cast<UIShellFileNode*>(child.get());
        if (node != nullptr && node->GetFile() == file) {
            return node;
        }
    }
    return nullptr;
}

void UIShellFileListNode::MakeChildren() {
    // Entries that stay keep their identity (and with it their selection).
    std::unordered_map<std::u16string, Ptr> known;
    for (const Ptr& child : GetChildren()) {
        if (auto* node = dynamic_cast<UIShellFileNode*>(child.get())) {
            known.emplace(node->GetFile().GetPath(), child);
        }
    }
    std::vector<Ptr> shown;
    for (const moxcore::filesupport::File& file : files) {
        if (fileTypes != nullptr && !fileTypes->Matches(file)) {
            continue;
        }
        if (auto found = known.find(file.GetPath()); found != known.end()) {
            shown.push_back(found->second);
        } else {
            auto* node = new UIShellFileNode(hierarchyview::kNodeCollapsed, this, GetSelJunction(),
                                             GetTreeControl(), GetTrackView(), file, fileTypes);
            node->SetShowsFolder(true);
            shown.push_back(node);
        }
    }
    SetChildren(std::move(shown));
}

}  // namespace vell::sharedui
