#include "dialogs/PendingOk.h"

#include <chrono>

#include "dialogs/ChosenProjectOpening.h"
#include "moxui/backend/BackgroundWork.h"
#include "tesselui/TesselTrackView.h"

namespace tesselui {

namespace {

// How long OK waits for its project to open before the dialog shows it busy: an open of a
// project the tree holds open already ends well within it.
constexpr std::chrono::milliseconds kOkOpensAtOnce{150};

}  // namespace

PendingOk::PendingOk(const ServerList& servers, TesselTrackView* tree) {
    if (tree != nullptr) {
        tree->GetSourceData(projectFile, chosen);
    }
    opening = std::make_shared<ChosenProjectOpening>(servers, projectFile);
}

PendingOk::~PendingOk() {
    opening->Abandon();
}

bool PendingOk::Start(std::function<void()> completion) {
    // Without a backend the open and its completion run inside Start: the caller completes it
    // then, from the true it gets, not the completion from within this call.
    auto starting = std::make_shared<bool>(true);
    open = moxui::backend::BackgroundWork::Current().Start<bool>(
        owner,
        [opening = opening](const moxui::backend::BackgroundWork::Cancellation&) {
            opening->Run();
            return true;
        },
        [starting, completion = std::move(completion)](bool&) {
            if (!*starting) {
                completion();
            }
        });
    *starting = false;
    return !open.IsPending() || opening->WaitFor(kOkOpensAtOnce);
}

}  // namespace tesselui
