#pragma once

#include "moxcore/filesupport/File.h"
#include "tessel/Project.h"
#include "tessel/Server.h"
#include "tesselui/TesselImportDialog.h"

namespace tesselui {

/// The server and the project that the select dialog owns and that its import dialog part fills
/// on OK. A base of their own, listed before the import dialog, so that both exist before that
/// part is given references to them.
struct SelectDialogOutputs {
    /// The server found for the project file on OK.
    tessel::Server ownServer;
    /// The project opened on that server on OK; closed again when the dialog goes.
    tessel::Project ownProject;
};

/// The one-pane select dialog: the source tree of one known project under its label, with OK
/// and Cancel. Built from its own layout, with the file browser and the project label hidden;
/// everything else (selection handling, OK and Cancel, sizing, saved geometry) is the import
/// dialog's. It owns the server and the project that the inherited OK handling fills, and
/// closes that project again when it goes, so a select run leaves nothing open on the server.
class TESSELUI_API SelectTesselSourceDialog : private SelectDialogOutputs,
                                              public TesselImportDialog {
public:
    /// Opens `projectFile` in the source tree. A link-service error doing so does not leave the
    /// constructor: the tree shows its alert and stays empty, which ShowsProject tells. Throws
    /// the invalid-type-conversion error for a layout without the file browser or the project
    /// label.
    SelectTesselSourceDialog(ServerList& servers, SourceSelection& selection,
                             const moxui::pictor::SupplierInterface* supplier,
                             const moxui::utility::ResourceManager* resources,
                             const std::string& layoutName, const std::u16string& title,
                             moxcore::proplist::PropList* settings,
                             const moxcore::filesupport::File& projectFile,
                             moxui::ui::UI_Node* parent, bool isModal,
                             moxcore::geom::PointT<float> origin);
    ~SelectTesselSourceDialog() override;

    /// Whether the source tree shows the project: false when opening it failed, which the tree
    /// has already reported to the user.
    bool ShowsProject() const;

protected:
    /// Only the layout's own bindings, and the search field above the tree: no two-column
    /// arithmetic in a one-pane dialog.
    void UI_SizeChanged(const moxcore::geom::RectT<float>& rect) override;
    // The one view and the buttons whole.
    moxcore::geom::PointT<std::int32_t> MinimumWindowSize() const override;
};

}  // namespace tesselui
