/*
 * Runs the import dialog and returns only when it has closed, in three forms built on each other.
 * The innermost shows the dialog and leaves a chosen project open for its caller. The next form
 * reads the project's file and closes the project again, so its caller gets only a file. The last
 * hands that file, with the server and the selection, to an import function.
 */
#include "tesselui/InteractiveImport.h"

#include <memory>
#include <optional>

#include "import/DialogRun.h"
#include "import/DialogSlot.h"
#include "import/shared/ErrorReporting.h"
#include "import/FollowHostLocale.h"
#include "import/ImportDialogTitle.h"
#include "import/LibraryResources.h"
#include "moxcore/config/Localizer.h"
#include "moxui/backend/DisplayBackend.h"
#include "moxui/utility/OS_ResourceManager.h"
#include "tessel/LinkError.h"
#include "tesselui/TesselImportDialog.h"
#include "tesselui/TesselTrackView.h"

namespace tesselui {

std::u16string ImportDialogTitle() {
    // Looked up afresh on each call, so FollowHostLocale has to run first for the title to be in
    // the host's language.
    return moxcore::config::Localizer::Get().GetString(
        u"$$$/tesselui/ImportSource/Title=Import Tessel Source");
}

bool ImportTesselSource(ServerList& servers, moxui::ui::UI_Node* parent,
                        moxcore::proplist::PropList* settings, tessel::Server& server,
                        tessel::Project& project, SourceSelection& selection) {
    // Held until the function returns, so a call that the host's loop makes while the dialog is up
    // ends in the early return below.
    DialogSlot slot;
    if (!slot.Taken()) {
        return false;  // a dialog of the library runs already: no second one
    }
    FollowHostLocale();
    // Made before the dialog, so it goes after it.
    const std::unique_ptr<moxui::backend::DisplayBackend> ownBackend = MakeBackendIfNone();
    // Stays empty when the host's backend is current already. Declared after ownBackend, so it
    // ends before the backend it refers to is destroyed.
    std::optional<moxui::backend::ScopedDisplayBackend> scope;
    if (ownBackend) {
        scope.emplace(*ownBackend);
    }
    boost::intrusive_ptr<TesselImportDialog> dialog;
    try {
        dialog.reset(new TesselImportDialog(
            servers, server, project, selection,
            parent != nullptr ? parent->UI_GetDrawSupplier() : nullptr, GetLibraryResourceManager(),
            "ImportLiveCompDlog", ImportDialogTitle(), settings, parent, true,
            moxcore::geom::PointT<float>{0.0f, 0.0f}));
        dialog->DoInitialSizing();
        PlaceOverHost(*dialog, parent);
    } catch (const tessel::LinkError& error) {
        ReportLinkError(error, {"build the import dialog", {}});
        return false;
    }

    return RunSourceDialog(*dialog);
}

bool ImportTesselSource(ServerList& servers, moxui::ui::UI_Node* parent,
                        moxcore::proplist::PropList* settings, tessel::Server& server,
                        moxcore::filesupport::File& projectFile, SourceSelection& selection) {
    tessel::Project project;
    const bool result = ImportTesselSource(servers, parent, settings, server, project, selection);
    if (result && project.IsLinked()) {
        moxcore::filesupport::File chosenFile;  // empty while the project's file is unknown
        try {
            // The file is read while the project is still open. If this fails, the alert below has
            // no file to name; if only the closing fails, chosenFile is already set and the alert
            // names it.
            chosenFile = project.GetFile();
            projectFile = chosenFile;
            server.CloseProject(project);
        } catch (const tessel::LinkError& error) {
            // The project must not stay open behind the caller's back, whatever failed.
            if (project.IsLinked()) {
                // The first error is the one reported; a second one from this last attempt is
                // dropped.
                try {
                    server.CloseProject(project);
                } catch (const tessel::LinkError&) {
                }
            }
            ReportLinkError(error, {"read and close the chosen project", chosenFile});
            return false;
        }
    }
    return result;
}

void ImportTesselSource(ServerList& servers, moxui::ui::UI_Node* parent,
                        TesselImportFunc& importFunc, moxcore::proplist::PropList* settings) {
    moxcore::filesupport::File projectFile;
    SourceSelection selection;
    tessel::Server server;
    // By the time Import runs, the dialog has closed and its slot is free, so the import function
    // may show a dialog of the library itself. After a cancel or an error it is not called.
    if (ImportTesselSource(servers, parent, settings, server, projectFile, selection)) {
        importFunc.Import(server, projectFile, selection);
    }
}

}  // namespace tesselui
