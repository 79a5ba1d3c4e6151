#include "tesselui/TesselTrackView.h"

#include "browser/ItemNode.h"
#include "browser/SourceRootNode.h"
#include "vell/hierarchyview/HierarchyGeometry.h"
#include "vell/selection/Manager.h"

namespace tesselui {

TesselTrackView::TesselTrackView(ServerList& servers, vell::trackview::TrackView* trackView,
                                 vell::selection::Manager& fileSelectionManager, bool singleSelect)
    : UIShellTrackViewBase(trackView, true, true),
      servers(servers),
      fileSelectionManager(&fileSelectionManager) {
    SetIsSingleSelect(singleSelect);
}

TesselTrackView::~TesselTrackView() = default;

void TesselTrackView::OpenProject(const moxcore::filesupport::File& file) {
    auto* root = dynamic_cast<SourceRootNode*>(GetRootEntry().get());
    if (root == nullptr) {
        return;
    }
    // A project shown already would otherwise stay open on its server with no way to close
    // it, and its entries would mix with the new project's. On a fresh root this does nothing.
    root->RemoveAllChildren();
    root->CloseProject();
    root->OpenProject(file);
}

void TesselTrackView::SetDoubleClickHandler(std::unique_ptr<DoubleClickCallback>& handler) {
    if (handler.get() == doubleClickHandler.get()) {
        // The caller handed back the installed callback: the view keeps its one owner.
        (void)handler.release();
        return;
    }
    doubleClickHandler = std::move(handler);
}

bool TesselTrackView::GetSourceData(moxcore::filesupport::File& projectFile,
                                    SourceSelection& selection) {
    const std::vector<vell::selection::Node*> selected =
        GetSelectionManager()->SelectedSelectables();
    if (selected.empty()) {
        return false;
    }
    auto* root = dynamic_cast<SourceRootNode*>(GetRootEntry().get());
    if (root == nullptr || !root->GetProjectFile(projectFile)) {
        return false;
    }
    bool appended = false;
    for (vell::selection::Node* node : selected) {
        if (auto* item = dynamic_cast<ItemNode*>(node)) {
            std::u16string name;
            item->GetNodeText(0, name);
            selection.emplace_back(item->GetGuid(), std::move(name));
            appended = true;
        }
    }
    return appended;
}

bool TesselTrackView::IsSourceNode(const vell::hierarchyview::HierarchyEntryBase* entry) const {
    return dynamic_cast<const ItemNode*>(entry) != nullptr;
}

bool TesselTrackView::DoDoubleClick(moxcore::utility::Flags<unsigned char> modifiers,
                                    const moxcore::geom::PointF& point) {
    if (UIShellTrackViewBase::DoDoubleClick(modifiers, point)) {
        return true;
    }
    const vell::hierarchyview::HierarchyGeometry& geometry = GetGeometry();
    const auto hit = geometry.FindEntry(point);
    if (hit == geometry.end()) {
        return false;
    }
    if (IsSourceNode(*hit) && doubleClickHandler) {
        (*doubleClickHandler)();
        return true;
    }
    return false;
}

bool TesselTrackView::IsLoading() const {
    const auto* root = dynamic_cast<const SourceRootNode*>(GetRootEntry().get());
    return root != nullptr && root->IsLoading();
}

void TesselTrackView::AbandonPendingWork() {
    if (auto* root = dynamic_cast<SourceRootNode*>(GetRootEntry().get())) {
        root->AbandonPendingWork();
    }
}

void TesselTrackView::DoBuildHierarchy() {
    const vell::hierarchyview::ENodeState expanded = vell::hierarchyview::kNodeExpanded;
    const boost::intrusive_ptr<SourceRootNode> root(new SourceRootNode(
        servers, expanded, nullptr, GetSelJunction(), this, GetTrackView(), fileSelectionManager));
    fileSelectionManager->GetSelectionChangeNotifier().AddListener(root.get());
    // Results of background work arrive between events: lay out at once so that the rows and
    // the content size are current when the loop next paints.
    root->SetWorkObserver([this] { DoUpdateLayout(); });
    SetRootEntry(root);
}

}  // namespace tesselui
