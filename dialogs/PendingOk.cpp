#include "dialogs/PendingOk.h"

#include <chrono>
#include <memory>
#include <utility>

#include "moxui/backend/BackgroundWork.h"
#include "tesselui/TesselTrackView.h"

namespace tesselui {

namespace {

// How long OK waits for its project to open on a worker before the dialog shows it busy: an
// open of a project the tree holds open already ends well within it.
constexpr std::chrono::milliseconds kOkOpensAtOnce{150};

}  // namespace

PendingOk::PendingOk(const ServerList& serverList, TesselTrackView* tree) : servers(serverList) {
    if (tree != nullptr) {
        tree->GetSourceData(projectFile, chosen);
    }
}

PendingOk::~PendingOk() {
    open.Cancel();
    if (outcome) {
        outcome->Close();
    }
}

bool PendingOk::Start(std::function<void()> completion) {
    // The completion that runs inside Start (no backend, or within the moment waited) leaves the
    // outcome for the caller, which completes from the true it gets.
    auto starting = std::make_shared<bool>(true);
    open = moxui::backend::BackgroundWork::Current().Start<ChosenProjectOpening>(
        owner,
        [servers = servers,
         file = projectFile](const moxui::backend::BackgroundWork::Cancellation&) {
            return ChosenProjectOpening::Open(servers, file);
        },
        [this, starting, completion = std::move(completion)](ChosenProjectOpening& opened) {
            outcome = std::move(opened);
            if (!*starting) {
                completion();
            }
        },
        [](ChosenProjectOpening& late) { late.Close(); });
    const bool ended = open.CompleteWithin(kOkOpensAtOnce);
    *starting = false;
    return ended;
}

}  // namespace tesselui
