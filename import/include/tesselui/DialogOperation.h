#pragma once

/// \file
/// The non-blocking forms of the interactive import and of selecting sources: they open the
/// dialog, return at once, and hand the result to a completion on the host's loop.

#include <cstdint>
#include <functional>
#include <memory>

#include "tessel/Project.h"
#include "tessel/Server.h"
#include "tesselui/Export.h"
#include "tesselui/ImportTypes.h"

namespace moxcore::proplist {
class PropList;
}
namespace moxui::ui {
class UI_Node;
}

namespace tesselui {

class DialogSession;

/// What the import dialog gave, as the blocking project form of ImportTesselSource gives it.
/// When `confirmed`, `server` serves the chosen project, `project` is open (the host closes it
/// through `server`) and `selection` holds the chosen sources; otherwise all three are empty.
struct TESSELUI_API ImportOutcome {
    bool confirmed = false;     ///< true when the user chose with OK or a double-click
    tessel::Server server;      ///< the server of the chosen project
    tessel::Project project;    ///< the chosen project, open; the host closes it
    SourceSelection selection;  ///< the chosen sources, in the order they were chosen
};

/// A dialog started by StartImportTesselSource or StartSelectSourcesFromProject. The
/// completion runs once, on the host's loop (GLib's default main context, or the RunLoopHook),
/// after the dialog has closed: with the user's choice, or unconfirmed when the user
/// cancelled, Cancel() was called, or the parent window was closed. Destroying the operation
/// while the dialog runs closes the dialog and drops the completion: it never runs.
/// Use it on the host's UI thread only.
class TESSELUI_API DialogOperation {
public:
    /// Made by the Start functions only.
    explicit DialogOperation(std::shared_ptr<DialogSession> session);
    ~DialogOperation();
    DialogOperation(const DialogOperation&) = delete;
    DialogOperation& operator=(const DialogOperation&) = delete;

    /// Closes the dialog as its Cancel button would; the completion then runs, unconfirmed,
    /// from the host's loop. Nothing happens once the dialog has closed.
    void Cancel();
    /// True until the completion has run (or was dropped).
    bool IsRunning() const;

private:
    std::shared_ptr<DialogSession> session;
};

/// Opens the import dialog over `parent` (a HostWindow, the host's own node, or null) and
/// returns at once. `servers` is copied; `settings` (may be null) must stay alive until the
/// completion has run or the operation is destroyed: the dialog restores its state from it and
/// saves it when it closes. While any of the library's dialogs runs, no second one opens: the
/// result is then null, and `completion` is never called. Also null when the dialog could not
/// be built (a link-service error, after its alert).
TESSELUI_API std::unique_ptr<DialogOperation> StartImportTesselSource(
    ServerList& servers, moxui::ui::UI_Node* parent, moxcore::proplist::PropList* settings,
    std::function<void(ImportOutcome& outcome)> completion);

/// Opens the select dialog for `projectFile`, served by `linkServer`, over `parent`, and
/// returns at once; `completion` gets whether the user confirmed and the chosen sources' ids
/// (empty unless confirmed). `settings` must stay alive as for StartImportTesselSource. Null,
/// with the completion never called, while another dialog of the library runs, and when the
/// project cannot be opened (after the link error alert).
TESSELUI_API std::unique_ptr<DialogOperation> StartSelectSourcesFromProject(
    const tessel::Server& linkServer, std::int32_t value, moxui::ui::UI_Node* parent,
    const moxcore::filesupport::File& projectFile, moxcore::proplist::PropList& settings,
    std::function<void(bool confirmed, SourceIdList& sources)> completion);

}  // namespace tesselui
