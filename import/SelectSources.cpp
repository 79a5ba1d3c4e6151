#include "tesselui/SelectSources.h"

#include <memory>
#include <optional>

#include "import/DialogRun.h"
#include "import/DialogSlot.h"
#include "import/shared/ErrorReporting.h"
#include "import/FollowHostLocale.h"
#include "import/ImportDialogTitle.h"
#include "import/LibraryResources.h"
#include "moxui/backend/DisplayBackend.h"
#include "moxui/utility/OS_ResourceManager.h"
#include "tessel/LinkError.h"
#include "tesselui/SelectTesselSourceDialog.h"
#include "tesselui/TesselTrackView.h"

namespace tesselui {

bool SelectSourcesFromProject(const tessel::Server& linkServer, std::int32_t value,
                              moxui::ui::UI_Node* parent,
                              const moxcore::filesupport::File& projectFile,
                              moxcore::proplist::PropList& settings, SourceIdList& sources) {
    DialogSlot slot;
    if (!slot.Taken()) {
        return false;  // a dialog of the library runs already: no second one
    }
    FollowHostLocale();
    // Made before the dialog, so it goes after it.
    const std::unique_ptr<moxui::backend::DisplayBackend> ownBackend = MakeBackendIfNone();
    std::optional<moxui::backend::ScopedDisplayBackend> scope;
    if (ownBackend) {
        scope.emplace(*ownBackend);
    }
    SourceSelection selection;
    boost::intrusive_ptr<SelectTesselSourceDialog> dialog;
    try {
        auto servers = std::make_unique<ServerList>(1, std::make_pair(linkServer, value));
        dialog.reset(new SelectTesselSourceDialog(
            *servers, selection, parent != nullptr ? parent->UI_GetDrawSupplier() : nullptr,
            GetLibraryResourceManager(), "SelectCompDlog", ImportDialogTitle(), &settings,
            projectFile, parent, true, moxcore::geom::PointT<float>{0.0f, 0.0f}));
        dialog->DoInitialSizing();
        PlaceOverHost(*dialog, parent);
        // The dialog keeps its own copy of the list.
        servers.reset();
    } catch (const tessel::LinkError& error) {
        ReportLinkError(error, {"open the select dialog's project", projectFile});
        return false;
    }

    // The tree reports a project it cannot open itself; a dialog without it has nothing to
    // offer, so it is not shown.
    if (!dialog->ShowsProject()) {
        return false;
    }

    if (!RunSourceDialog(*dialog)) {
        return false;
    }
    for (const auto& [id, name] : selection) {
        sources.push_back(id);
    }
    return true;
}

}  // namespace tesselui
