/*
 * Starts the two source dialogs without blocking the host and gives the host a handle on the
 * running one. Both Start functions go the same way: BeginSession takes the slot and settles the
 * backend, the dialog is built on that backend, the session keeps what the dialog writes to, and
 * then opens it. Once the dialog has closed, the session calls a lambda that turns those outputs
 * into the host's completion call. A null result means that no dialog was opened and the
 * completion will not be called.
 */
#include "tesselui/DialogOperation.h"

#include <optional>
#include <utility>

#include "import/DialogRun.h"
#include "import/DialogSession.h"
#include "import/DialogSlot.h"
#include "import/shared/ErrorReporting.h"
#include "import/FollowHostLocale.h"
#include "import/ImportDialogTitle.h"
#include "import/LibraryResources.h"
#include "moxui/utility/OS_ResourceManager.h"
#include "tessel/LinkError.h"
#include "tesselui/SelectTesselSourceDialog.h"
#include "tesselui/TesselImportDialog.h"

namespace tesselui {

DialogOperation::DialogOperation(std::shared_ptr<DialogSession> session)
    : session(std::move(session)) {}

// Closes a dialog that is still open without running its completion. When the host destroys the
// operation from inside the completion, the session no longer counts as running and Drop returns
// at once.
DialogOperation::~DialogOperation() {
    if (session) {
        session->Drop();
    }
}

// Unlike destruction, cancelling an open dialog still leads to the completion, later and from the
// host's loop, with confirmed false.
void DialogOperation::Cancel() {
    if (session) {
        session->Cancel();
    }
}

bool DialogOperation::IsRunning() const {
    return session && session->IsRunning();
}

namespace {

// What a Start form needs before it builds its dialog: the slot (null while another dialog
// runs) and a backend when the host has none current.
std::shared_ptr<DialogSession> BeginSession(moxui::ui::UI_Node* parent) {
    // The slot comes first, so a refused start touches neither the locale nor the backend. A slot
    // object that took nothing also frees nothing as it goes, so the running dialog keeps its
    // claim.
    auto slot = std::make_unique<DialogSlot>();
    if (!slot->Taken()) {
        return nullptr;
    }
    FollowHostLocale();
    return std::make_shared<DialogSession>(std::move(slot), MakeBackendIfNone(), parent);
}

// The outputs of one import dialog, kept with its completion until the dialog has closed.
struct ImportRun {
    ServerList servers;
    ImportOutcome outcome;
    std::function<void(ImportOutcome&)> completion;
    bool delivered = false;

    ~ImportRun() {
        // A confirmed choice nobody took: its project must not stay open.
        if (!delivered && outcome.project.IsLinked()) {
            // A LinkError that left a destructor would end the program.
            try {
                outcome.server.CloseProject(outcome.project);
            } catch (const tessel::LinkError&) {
            }
        }
    }
};

}  // namespace

std::unique_ptr<DialogOperation> StartImportTesselSource(
    ServerList& servers, moxui::ui::UI_Node* parent, moxcore::proplist::PropList* settings,
    std::function<void(ImportOutcome& outcome)> completion) {
    std::shared_ptr<DialogSession> session = BeginSession(parent);
    if (!session) {
        return nullptr;
    }
    auto run = std::make_shared<ImportRun>();
    // The dialog outlives this call, so it works on the run's copy; the caller's list may go as
    // soon as the function returns.
    run->servers = servers;
    run->completion = std::move(completion);
    boost::intrusive_ptr<TesselImportDialog> dialog;
    try {
        moxui::backend::ScopedDisplayBackend scope(session->GetBackend());
        dialog.reset(new TesselImportDialog(
            run->servers, run->outcome.server, run->outcome.project, run->outcome.selection,
            parent != nullptr ? parent->UI_GetDrawSupplier() : nullptr, GetLibraryResourceManager(),
            "ImportLiveCompDlog", ImportDialogTitle(), settings, parent, true,
            moxcore::geom::PointT<float>{0.0f, 0.0f}));
        dialog->DoInitialSizing();
        PlaceOverHost(*dialog, parent);
    } catch (const tessel::LinkError& error) {
        ReportLinkError(error, {"build the import dialog", {}});
        return nullptr;
    }
    // Drop clears the lambda below, and with it that hold on run, before it lets go of the dialog,
    // which was built on references into run. This second hold keeps them valid until the dialog
    // has gone.
    session->KeepOutputs(run);
    session->Start(dialog, [run](bool confirmed) {
        ImportOutcome& outcome = run->outcome;
        // OK alone is not enough: without a linked project the outcome counts as not confirmed.
        outcome.confirmed = confirmed && outcome.project.IsLinked();
        if (!outcome.confirmed) {
            outcome = ImportOutcome{};
        }
        run->delivered = true;
        if (run->completion) {
            run->completion(outcome);
        }
    });
    return std::make_unique<DialogOperation>(std::move(session));
}

std::unique_ptr<DialogOperation> StartSelectSourcesFromProject(
    const tessel::Server& linkServer, std::int32_t value, moxui::ui::UI_Node* parent,
    const moxcore::filesupport::File& projectFile, moxcore::proplist::PropList& settings,
    std::function<void(bool confirmed, SourceIdList& sources)> completion) {
    std::shared_ptr<DialogSession> session = BeginSession(parent);
    if (!session) {
        return nullptr;
    }
    // Declared between session and dialog, so an early return lets go of the dialog first, then of
    // the selection it was given, and last of the session, which frees the slot.
    auto selection = std::make_shared<SourceSelection>();
    boost::intrusive_ptr<SelectTesselSourceDialog> dialog;
    try {
        moxui::backend::ScopedDisplayBackend scope(session->GetBackend());
        ServerList servers(1, std::make_pair(linkServer, value));
        // The dialog keeps its own copy of the list.
        dialog.reset(new SelectTesselSourceDialog(
            servers, *selection, parent != nullptr ? parent->UI_GetDrawSupplier() : nullptr,
            GetLibraryResourceManager(), "SelectCompDlog", ImportDialogTitle(), &settings,
            projectFile, parent, true, moxcore::geom::PointT<float>{0.0f, 0.0f}));
        dialog->DoInitialSizing();
        PlaceOverHost(*dialog, parent);
    } catch (const tessel::LinkError& error) {
        ReportLinkError(error, {"open the select dialog's project", projectFile});
        return nullptr;
    }
    // As the blocking form: a project the tree could not open (it showed the alert) leaves
    // nothing to choose from, and no dialog is shown.
    if (!dialog->ShowsProject()) {
        return nullptr;
    }
    session->KeepOutputs(selection);
    session->Start(dialog, [selection, completion = std::move(completion)](bool confirmed) {
        // Only the ids are passed on, in the selection's own order: entries (7, A) and (9, B) give
        // 7, 9. After a cancel the list stays empty, whatever the dialog had put into the
        // selection.
        SourceIdList sources;
        if (confirmed) {
            for (const auto& [id, name] : *selection) {
                sources.push_back(id);
            }
        }
        if (completion) {
            completion(confirmed, sources);
        }
    });
    return std::make_unique<DialogOperation>(std::move(session));
}

}  // namespace tesselui
