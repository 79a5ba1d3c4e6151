#pragma once

#include <functional>
#include <memory>

#include "moxcore/filesupport/File.h"
#include "tesselui/ImportTypes.h"

namespace tesselui {

class ChosenProjectOpening;
class TesselTrackView;

// An OK of the import dialog while its project opens: the choice gathered from the source tree
// when OK was pressed, and the open of that project on a worker (ChosenProjectOpening). The
// choice reaches the dialog's outputs only once the project is open, so a link error leaves them
// as they were and the dialog open. Destroyed before its open ends (Cancel, the dialog gone),
// it abandons the open, which then closes its project itself, and its completion never runs.
class PendingOk {
public:
    // Gathers the tree's project file and selected sources; `tree` may be null (no choice).
    PendingOk(const ServerList& servers, TesselTrackView* tree);
    ~PendingOk();
    PendingOk(const PendingOk&) = delete;
    PendingOk& operator=(const PendingOk&) = delete;

    // Starts the open. True when it has ended already: at once without a display backend, or
    // within a moment (a project the tree holds open already); the caller completes it then.
    // Either way `completion` runs on the UI thread once the open ends, unless this has gone
    // first: after a true, too, when it is still there then.
    bool Start(std::function<void()> completion);

    // The open, once ended; see ChosenProjectOpening::Take for its one taker.
    ChosenProjectOpening& GetOpening() const { return *opening; }
    const moxcore::filesupport::File& GetProjectFile() const { return projectFile; }
    // The sources chosen, to be handed over.
    SourceSelection& GetChosen() { return chosen; }

private:
    moxcore::filesupport::File projectFile;
    SourceSelection chosen;
    std::shared_ptr<ChosenProjectOpening> opening;  // shared with the worker
    // Lives as long as this: the completion runs only while it does.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace tesselui
