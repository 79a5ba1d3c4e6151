#include "dialogs/PendingOk.h"

#include <chrono>

#include "browser/BackgroundWork.h"
#include "dialogs/ChosenProjectOpening.h"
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
    const BackgroundWork work = BackgroundWork::Current();
    if (!work.IsAvailable()) {
        opening->Run();
        return true;
    }
    work.Run([opening = opening] { opening->Run(); },
             [weak = std::weak_ptr<bool>(alive), completion = std::move(completion)] {
                 if (weak.lock()) {
                     completion();
                 }
             });
    return opening->WaitFor(kOkOpensAtOnce);
}

}  // namespace tesselui
