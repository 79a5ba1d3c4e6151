#include "tesselui/SelectTesselSourceDialog.h"

#include "browser/SourceRootNode.h"
#include "dialogs/MinimumSize.h"
#include "moxui/backend/DisplayBackend.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/utility/DynamicCastOrThrow.h"
#include "tessel/LinkError.h"
#include "tesselui/TesselTrackView.h"

namespace tesselui {

namespace {

// Hides the node `id`; a layout without it is not one this dialog can show.
void HideNode(moxui::ui::UI_Node& root, const std::string& id) {
    const moxui::ui::UI_Node::Ptr node = root.GetNodeForID(id);
    moxui::utility::DynamicCastOrThrow<moxui::ui::UI_Node>(node.get())->UI_Hide(true);
}

}  // namespace

SelectTesselSourceDialog::SelectTesselSourceDialog(ServerList& servers, SourceSelection& selection,
                                                   const moxui::pictor::SupplierInterface* supplier,
                                                   const moxui::utility::ResourceManager* resources,
                                                   const std::string& layoutName,
                                                   const std::u16string& title,
                                                   moxcore::proplist::PropList* settings,
                                                   const moxcore::filesupport::File& projectFile,
                                                   moxui::ui::UI_Node* parent, bool isModal,
                                                   moxcore::geom::PointT<float> origin)
    : SelectDialogOutputs(),
      TesselImportDialog(servers, ownServer, ownProject, selection, supplier, resources, layoutName,
                         title, settings, parent, isModal, origin) {
    HideNode(*this, "ShellView");
    HideNode(*this, "Stat1");
    auto* tree = moxui::utility::DynamicCastOrThrow<TesselTrackView>(GetTesselTrackView());
    tree->OpenProject(projectFile);
    // Whether this dialog is shown at all depends on the project opening (ShowsProject), so
    // its open is waited for here, before the dialog runs; the workers still do the reading.
    if (moxui::backend::DisplayBackend* backend = moxui::backend::DisplayBackend::GetCurrent()) {
        backend->GetTaskQueue()->WaitForIdle(moxui::backend::TaskQueue::Clock::now() +
                                             std::chrono::hours(24));
    }
    FocusViewOf("CompView");
}

SelectTesselSourceDialog::~SelectTesselSourceDialog() {
    // The OK handling opened this project for a caller that only wants the identifiers.
    if (ownProject.IsLinked()) {
        try {
            ownServer.CloseProject(ownProject);
        } catch (const tessel::LinkError&) {
            // A server that is gone holds nothing open any more.
        }
    }
}

bool SelectTesselSourceDialog::ShowsProject() const {
    const TesselTrackView* tree = GetTesselTrackView();
    const auto* root =
        tree ? dynamic_cast<const SourceRootNode*>(tree->GetRootEntry().get()) : nullptr;
    moxcore::filesupport::File file;
    return root != nullptr && root->GetProjectFile(file);
}

void SelectTesselSourceDialog::UI_SizeChanged(const moxcore::geom::RectT<float>& rect) {
    UI_ArchivedDialog::UI_SizeChanged(rect);
    PlaceSearchField();
}

moxcore::geom::PointT<std::int32_t> SelectTesselSourceDialog::MinimumWindowSize() const {
    const moxcore::geom::RectF window = UI_GetLocalRectF(false);
    return OneColumnMinimumSize({window.width, window.height},
                                GetNodeForID("CompView")->UI_GetLocalRectF(true),
                                GetTextButtonForID("OkButton")->UI_GetLocalRectF(true),
                                GetTextButtonForID("CancelButton")->UI_GetLocalRectF(true));
}

}  // namespace tesselui
