#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "dialogs/ChosenProjectOpening.h"
#include "moxcore/filesupport/File.h"
#include "moxui/backend/BackgroundAction.h"
#include "moxui/backend/BackgroundOwner.h"
#include "tesselui/ImportTypes.h"

namespace tesselui {

class TesselTrackView;

// An OK of the import dialog while its project opens: the choice gathered from the source tree
// when OK was pressed, and the open of that project as a background action
// (ChosenProjectOpening). The choice reaches the dialog's outputs only once the project is open,
// so a link error leaves them as they were and the dialog open. Destroyed before its open ends
// (Cancel, the dialog gone), it cancels the action, whose late project is closed, and its
// completion never runs; an outcome it got and nobody took is closed with it.
class PendingOk {
public:
    // Gathers the tree's project file and selected sources; `tree` may be null (no choice).
    PendingOk(const ServerList& servers, TesselTrackView* tree);
    ~PendingOk();
    PendingOk(const PendingOk&) = delete;
    PendingOk& operator=(const PendingOk&) = delete;

    // Starts the open. True when it has ended already: at once without a display backend, or
    // within a moment on a worker (a project the tree holds open already); the caller completes
    // it then. Otherwise `completion` runs on the UI thread once the open ends, unless this has
    // gone first.
    bool Start(std::function<void()> completion);

    // UI thread: the outcome once the open has ended, for its one taker; empty before, and after
    // it was taken.
    std::optional<ChosenProjectOpening> TakeOutcome() { return std::exchange(outcome, {}); }
    const moxcore::filesupport::File& GetProjectFile() const { return projectFile; }
    // The sources chosen, to be handed over.
    SourceSelection& GetChosen() { return chosen; }

private:
    ServerList servers;
    moxcore::filesupport::File projectFile;
    SourceSelection chosen;
    std::optional<ChosenProjectOpening> outcome;
    // The completion runs only while this lives; the open goes with it.
    moxui::backend::BackgroundOwner owner;
    moxui::backend::BackgroundAction open;
};

}  // namespace tesselui
