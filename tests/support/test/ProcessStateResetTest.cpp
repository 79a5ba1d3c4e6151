// The reset of the process-wide state that the test main runs after every test.
#include <gtest/gtest.h>

#include <filesystem>

#include "moxcore/config/Localizer.h"
#include "moxcore/filesupport/File.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/utility/MemoryResourceManager.h"
#include "support/ProcessStateReset.h"
#include "support/RecordingAlertPresenter.h"
#include "tessel/BuiltInServers.h"
#include "tessel/Faults.h"
#include "tessel/LinkError.h"
#include "tessel/Server.h"
#include "vell/sharedui/UIShellTrackView.h"
#include "vell/trackview/TrackView.h"
#include "vell/uisupport/Alert.h"
#include "vell/uisupport/AlertLog.h"
#include "vell/utility/PictorImageResourceCache.h"

namespace {

using moxcore::filesupport::Dir;
using vell::uisupport::Alert;
using vell::uisupport::AlertLog;

constexpr const char* kKey = "$$$/Test/Greeting=Hello";

// Changes every object the reset covers away from its starting state.
class ChangedState {
public:
    ChangedState() {
        moxcore::config::Localizer::Get().LoadText("$$$/Test/Greeting=Bonjour\n", "fr_FR");
        tessel::faults::Inject("Server.GetServerName", 1, 5);
        kinemo.GetSourceKind();
        Alert::ShowCaution(u"Logged", u"before the presenter", nullptr);
        Alert::SetPresenter(&presenter);
        moxui::backend::DisplayBackend::SetCurrent(&backend);
        vell::sharedui::UIShellTrackView::SetDefaultRootFolders({Dir(u"/tmp")});
        vell::utility::GetPictorImageCache().GetImage(&resources, nullptr, "NoSuchImage", 0);
    }

    tessel::Server kinemo = tessel::GetBuiltInServers().at(0);
    testsupport::RecordingAlertPresenter presenter;
    moxui::backend::HeadlessBackend backend;
    moxui::utility::MemoryResourceManager resources;
};

// Whether every object the reset covers is as a process starts; a message names the others.
::testing::AssertionResult IsAtItsStart() {
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    auto fail = [&](const char* what) {
        if (result) {
            result = ::testing::AssertionFailure();
        }
        result << what << "; ";
    };
    const moxcore::config::Localizer& localizer = moxcore::config::Localizer::Get();
    if (localizer.GetString(std::string_view(kKey)) != u"Hello" ||
        localizer.GetLocaleName() != "en_US") {
        fail("the localiser kept its table");
    }
    if (tessel::faults::GetCallCount("Server.GetSourceKind") != 0) {
        fail("the fault counters kept counting");
    }
    try {
        tessel::GetBuiltInServers().at(0).GetServerName();
    } catch (const tessel::LinkError&) {
        fail("a fault rule is left");
    }
    tessel::faults::ResetCounters();  // the probe above counted a call
    if (Alert::GetPresenter() != nullptr) {
        fail("a presenter is installed");
    }
    if (!AlertLog::Get().empty()) {
        fail("the alert log holds alerts");
    }
    if (moxui::backend::DisplayBackend::GetCurrent() != nullptr) {
        fail("a display backend is current");
    }
    vell::trackview::TrackView track;
    vell::sharedui::UIShellTrackView browser(&track);
    if (browser.GetRootFolders() == std::vector<Dir>{Dir(u"/tmp")}) {
        fail("the browser's default roots are left");
    }
    if (vell::utility::GetPictorImageCache().CachedCount() != 0) {
        fail("the image cache holds images");
    }
    return result;
}

TEST(ProcessStateResetTest, ResetAllPutsEveryObjectBackToItsStart) {
    {
        ChangedState changed;
        ASSERT_FALSE(IsAtItsStart()) << "the state did not change";
        testsupport::ProcessStateReset::ResetAll();
        EXPECT_TRUE(IsAtItsStart());
    }
    EXPECT_TRUE(IsAtItsStart());
}

// These two run in this order: the first leaves everything changed (its objects destroyed,
// the presenter and backend pointers cleared so nothing dangles), the second finds it reset,
// which shows that the test main installs the reset after each test.
ChangedState* leftBehind = nullptr;

TEST(ProcessStateResetTest, ATestLeavesTheStateChanged) {
    static ChangedState changed;  // outlives the test, so the pointers it leaves stay valid
    leftBehind = &changed;
    EXPECT_FALSE(IsAtItsStart());
}

TEST(ProcessStateResetTest, TheNextTestFindsItAtItsStart) {
    if (leftBehind == nullptr) {
        GTEST_SKIP() << "run together with ATestLeavesTheStateChanged";
    }
    EXPECT_TRUE(IsAtItsStart());
}

}  // namespace
