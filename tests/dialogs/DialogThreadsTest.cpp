// The dialog's background work leaves no thread behind: once an import dialog has run and its
// work is done (an open it confirmed, or one it abandoned that still had to close its project),
// the backend, which lives on for the next dialog as a host's does, has no worker thread left.
#include <gtest/gtest.h>

#include <thread>

#include "moxui/backend/TaskQueue.h"
#include "moxui/backend/WorkerPool.h"
#include "support/ImportDialogFixture.h"
#include "support/OpenProjects.h"
#include "support/ProcessFootprint.h"
#include "tessel/Faults.h"
#include "tesselui/TesselTrackView.h"

namespace dialogs_test {
namespace {

using testsupport::OpenProjects;

using moxui::backend::WorkerPool;
using tessel::faults::GetCallCount;
using testsupport::CountThreadsNamed;
using testsupport::PollUntil;

class DialogThreadsTest : public ImportDialogTest {
protected:
    DialogThreadsTest() { backend.UseWorkerThreads(); }
    std::size_t Workers() const { return CountThreadsNamed(WorkerPool::kThreadName); }
    bool NoWorkerLeft() { return backend.GetWorkers().CountThreads() == 0 && Workers() == 0; }

    tesselui::ServerList servers = BuiltInServers();
};

TEST_F(DialogThreadsTest, ADialogsWorkersEndWithItsWorkWhileTheBackendLivesOn) {
    struct Case {
        const char* what;
        bool cancelDuringOpen;
    };
    for (const Case c : {Case{"OK after the open", false}, Case{"Cancel during the open", true}}) {
        SCOPED_TRACE(c.what);
        tessel::faults::Clear();
        tessel::faults::ResetCounters();
        // The open waits on its worker, so the dialog is seen with a worker running.
        tessel::faults::Load("Server.OpenProject@1=delay:300");
        const std::size_t openBefore = OpenProjects(servers);
        DialogPtr dialog = MakeDialog(servers);
        std::size_t workersDuringOpen = 0;
        Run(*dialog, [&](ImportDialogPerson& p) {
            p.driver.SetWaitsForIdle(false);
            p.PickProject(u"Trailer.kinemoproj");
            while (GetCallCount("Server.OpenProject") < 1) {
                std::this_thread::yield();
            }
            workersDuringOpen = Workers();
            if (c.cancelDuringOpen) {
                p.driver.ClickNode("CancelButton");
                return;
            }
            p.driver.SetWaitsForIdle(true);
            p.driver.Settle();
            p.tree.Click({u"Opening Shot"});
            p.driver.ClickNode("OkButton");
        });
        EXPECT_GE(workersDuringOpen, 1u);
        dialog.reset();  // its source tree closes the project it showed
        // An abandoned open still closes its project on its worker; then the worker ends.
        EXPECT_TRUE(PollUntil([&] { return NoWorkerLeft(); })) << Workers() << " left";
        ASSERT_TRUE(backend.GetTaskQueue()->WaitForIdle(moxui::backend::TaskQueue::Clock::now() +
                                                        std::chrono::seconds(30)));
        // OK hands the open project to the caller; Cancel leaves none.
        EXPECT_EQ(OpenProjects(servers), openBefore + (c.cancelDuringOpen ? 0 : 1));
    }
}

}  // namespace
}  // namespace dialogs_test
