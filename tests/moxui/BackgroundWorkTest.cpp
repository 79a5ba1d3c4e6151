// The one background facility: completions on the UI thread and only for a live owner,
// cancellation before and after a job starts, results nobody takes handed to their discard
// step, posting order, and the pending work a driver waits for.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "moxui/backend/BackgroundWork.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/backend/WorkerPool.h"

namespace moxui::backend {
namespace {

using namespace std::chrono_literals;

// Where a job waits until the test lets it go; shared, as the job may outlive the test's scope.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
    bool finished = false;

    void Pass() {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
        finished = true;
        changed.notify_all();
    }
    bool WaitEntered() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 30s, [&] { return entered; });
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

// A queue and one worker, as a backend has them, with a UI thread that is the test's.
class BackgroundWorkTest : public ::testing::Test {
protected:
    bool Settle() { return queue->WaitForIdle(std::chrono::steady_clock::now() + 30s); }
    // Keeps the only worker busy until the returned gate opens, so what is given next waits.
    std::shared_ptr<Gate> OccupyWorker() {
        auto gate = std::make_shared<Gate>();
        workers.RunLeavable([gate] { gate->Pass(); });
        EXPECT_TRUE(gate->WaitEntered());
        return gate;
    }

    std::shared_ptr<TaskQueue> queue = std::make_shared<TaskQueue>();
    WorkerPool workers{1};
    BackgroundWork work{queue, &workers};
    BackgroundOwner owner;
};

// What each case saw: the job started, the completion ran, the discard step got the result.
struct Seen {
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    std::atomic<int> discarded{0};
    std::atomic<int> value{0};
};

BackgroundAction StartCounting(const BackgroundWork& work, const BackgroundOwner& owner,
                               const std::shared_ptr<Seen>& seen,
                               const std::shared_ptr<Gate>& gate = nullptr) {
    return work.Start<int>(
        owner,
        [seen, gate](const BackgroundWork::Cancellation&) {
            seen->started = true;
            if (gate) {
                gate->Pass();
            }
            return 42;
        },
        [seen](int& result) {
            seen->value = result;
            seen->done = true;
        },
        [seen](int& result) {
            EXPECT_EQ(result, 42);
            ++seen->discarded;
        });
}

TEST_F(BackgroundWorkTest, TheCompletionRunsLaterOnTheUiThreadAndEndsThePendingWork) {
    const std::thread::id uiThread = std::this_thread::get_id();
    std::thread::id jobThread;
    std::thread::id doneThread;
    std::string result;
    BackgroundAction action = work.Start<std::string>(
        owner,
        [&jobThread](const BackgroundWork::Cancellation&) {
            jobThread = std::this_thread::get_id();
            return std::string("read");
        },
        [&](std::string& made) {
            doneThread = std::this_thread::get_id();
            result = made;
        });
    EXPECT_TRUE(result.empty()) << "completed inside Start";
    EXPECT_TRUE(queue->HasPendingWork());
    EXPECT_TRUE(action.IsPending());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(result, "read");
    EXPECT_NE(jobThread, uiThread);
    EXPECT_EQ(doneThread, uiThread);
    EXPECT_FALSE(action.IsPending());
    EXPECT_FALSE(queue->HasPendingWork());
}

TEST_F(BackgroundWorkTest, ACancelledActionNeverCompletesAndItsLateResultIsDiscarded) {
    struct Case {
        const char* name;
        // Where the action is when it is cancelled; the gate holds its job when given.
        bool startBeforeCancel;
        bool finishBeforeCancel;
        bool jobRuns;
        int discards;
    };
    const Case cases[] = {
        {"before it starts", false, false, false, 0},
        {"while it runs", true, false, true, 1},
        {"once its result is on its way", true, true, true, 1},
    };
    for (const Case& c : cases) {
        auto seen = std::make_shared<Seen>();
        auto jobGate = std::make_shared<Gate>();
        std::shared_ptr<Gate> workerGate;
        if (!c.startBeforeCancel) {
            workerGate = OccupyWorker();
        }
        BackgroundAction action = StartCounting(work, owner, seen, jobGate);
        if (c.startBeforeCancel) {
            ASSERT_TRUE(jobGate->WaitEntered()) << c.name;
        }
        if (c.finishBeforeCancel) {
            jobGate->Open();
            // The result is posted but not taken in: the queue has not been run.
            std::unique_lock lock(jobGate->mutex);
            ASSERT_TRUE(jobGate->changed.wait_for(lock, 30s, [&] { return jobGate->finished; }));
        }
        action.Cancel();
        EXPECT_FALSE(action.IsPending()) << c.name;
        jobGate->Open();
        if (workerGate) {
            workerGate->Open();
        }
        ASSERT_TRUE(Settle()) << c.name;
        // Give a job that should not run the chance to show that it did.
        workers.Run([] {});
        ASSERT_TRUE(Settle()) << c.name;
        EXPECT_EQ(seen->started.load(), c.jobRuns) << c.name;
        EXPECT_FALSE(seen->done) << c.name;
        EXPECT_EQ(seen->discarded.load(), c.discards) << c.name;
    }
}

TEST_F(BackgroundWorkTest, AJobSeesItsCancellationAndTheWorkStaysPendingUntilItsDiscard) {
    auto entered = std::make_shared<Gate>();
    auto discardGate = std::make_shared<Gate>();
    std::atomic<bool> sawCancel{false};
    BackgroundAction action = work.Start<int>(
        owner,
        [&, entered](const BackgroundWork::Cancellation& cancellation) {
            {
                std::lock_guard lock(entered->mutex);
                entered->entered = true;
                entered->changed.notify_all();
            }
            while (!cancellation.IsCancelled()) {
                std::this_thread::yield();
            }
            sawCancel = cancellation.GetFlag().load();
            return 1;
        },
        [](int&) { ADD_FAILURE() << "completed after Cancel"; },
        [discardGate](int&) { discardGate->Pass(); });
    ASSERT_TRUE(entered->WaitEntered());
    action.Cancel();
    ASSERT_TRUE(discardGate->WaitEntered());
    // The late result is still being discarded (a project closed): a driver must wait for it.
    EXPECT_TRUE(queue->HasPendingWork());
    discardGate->Open();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(sawCancel);
}

TEST_F(BackgroundWorkTest, AnOwnerThatGoesBeforeTheCompletionIsNeverCalledBack) {
    auto seen = std::make_shared<Seen>();
    auto gate = std::make_shared<Gate>();
    BackgroundAction action;
    {
        BackgroundOwner shortLived;
        action = StartCounting(work, shortLived, seen, gate);
        ASSERT_TRUE(gate->WaitEntered());
    }
    gate->Open();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(seen->started);
    EXPECT_FALSE(seen->done);
    EXPECT_EQ(seen->discarded.load(), 1);
    EXPECT_FALSE(action.IsPending());
}

TEST_F(BackgroundWorkTest, AssigningAnotherActionCancelsTheOneBefore) {
    auto first = std::make_shared<Seen>();
    auto second = std::make_shared<Seen>();
    auto workerGate = OccupyWorker();
    BackgroundAction action = StartCounting(work, owner, first);
    action = StartCounting(work, owner, second);
    workerGate->Open();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(first->started);
    EXPECT_FALSE(first->done);
    EXPECT_TRUE(second->done);
    EXPECT_EQ(second->value.load(), 42);
}

TEST_F(BackgroundWorkTest, PostedBatchesArriveInOrderAndStopAtCancel) {
    std::vector<std::string> taken;
    auto gate = std::make_shared<Gate>();
    BackgroundAction other;
    BackgroundAction action = work.StartPosting(
        owner,
        [&taken, gate](const BackgroundWork::Cancellation&, const BackgroundWork::Poster& post) {
            for (const char* batch : {"a", "b", "c"}) {
                post([&taken, batch] { taken.emplace_back(batch); });
            }
            gate->Pass();
            post([&taken] { taken.emplace_back("after cancel"); });
        });
    ASSERT_TRUE(gate->WaitEntered());
    EXPECT_TRUE(queue->HasPendingWork());
    queue->RunReady();
    EXPECT_EQ(taken, (std::vector<std::string>{"a", "b", "c"}));
    action.Cancel();
    gate->Open();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(taken, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(BackgroundWorkTest, APostingActionIsPendingUntilItsLastTaskHasRun) {
    int taken = 0;
    BackgroundAction action = work.StartPosting(
        owner, [&taken](const BackgroundWork::Cancellation&, const BackgroundWork::Poster& post) {
            post([&taken] { ++taken; });
            post([&taken] { ++taken; });
        });
    // The job may have returned already; its tasks have not run, so the work is not done.
    EXPECT_TRUE(queue->HasPendingWork());
    EXPECT_TRUE(action.IsPending());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(taken, 2);
    EXPECT_FALSE(action.IsPending());
}

TEST(BackgroundWorkQueueTest, AResultWhoseQueueGoesUnrunIsDiscardedOnce) {
    auto seen = std::make_shared<Seen>();
    auto gate = std::make_shared<Gate>();
    auto queue = std::make_shared<TaskQueue>();
    WorkerPool workers(1);
    BackgroundOwner owner;
    BackgroundAction action = StartCounting(BackgroundWork(queue, &workers), owner, seen, gate);
    gate->Open();
    // Once the next job runs on the one worker, the first has let go of all it held.
    auto after = std::make_shared<Gate>();
    after->Open();
    workers.Run([after] { after->Pass(); });
    {
        std::unique_lock lock(after->mutex);
        ASSERT_TRUE(after->changed.wait_for(lock, 30s, [&] { return after->finished; }));
    }
    EXPECT_TRUE(queue->HasPendingWork());
    queue.reset();  // as a backend's queue goes with what was posted to it
    EXPECT_FALSE(seen->done);
    EXPECT_EQ(seen->discarded.load(), 1);
    action.Cancel();
    EXPECT_EQ(seen->discarded.load(), 1);
}

TEST(BackgroundWorkInlineTest, WithoutABackendTheJobAndItsCompletionRunAtOnceInOrder) {
    ASSERT_EQ(DisplayBackend::GetCurrent(), nullptr);
    const BackgroundWork work = BackgroundWork::Current();
    EXPECT_FALSE(work.RunsInBackground());
    BackgroundOwner owner;
    std::vector<std::string> steps;
    const std::thread::id caller = std::this_thread::get_id();
    BackgroundAction action = work.Start<int>(
        owner,
        [&](const BackgroundWork::Cancellation&) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            steps.emplace_back("job");
            return 7;
        },
        [&](int& result) { steps.push_back("done " + std::to_string(result)); });
    BackgroundAction posting = work.StartPosting(
        owner, [&](const BackgroundWork::Cancellation&, const BackgroundWork::Poster& post) {
            post([&] { steps.emplace_back("batch 1"); });
            post([&] { steps.emplace_back("batch 2"); });
        });
    EXPECT_EQ(steps, (std::vector<std::string>{"job", "done 7", "batch 1", "batch 2"}));
    EXPECT_FALSE(action.IsPending());
    EXPECT_FALSE(posting.IsPending());
    // What a completion throws reaches the caller, as it reaches the loop that runs it.
    EXPECT_THROW(work.Start<int>(
                     owner, [](const BackgroundWork::Cancellation&) { return 0; },
                     [](int&) { throw std::runtime_error("completion"); }),
                 std::runtime_error);
}

struct LaneCase {
    std::string name;
    std::function<void(const BackgroundWork&, const BackgroundOwner&, const std::shared_ptr<Gate>&,
                       BackgroundAction&)>
        give;
    bool waitedFor;
};

// A backend that goes waits for cleanup only: a hung open or search never holds up the exit.
TEST(BackgroundWorkBackendTest, OnlyCleanupIsWaitedForWhenTheBackendGoes) {
    const LaneCase cases[] = {
        {"Start",
         [](const BackgroundWork& work, const BackgroundOwner& owner,
            const std::shared_ptr<Gate>& gate, BackgroundAction& action) {
             action = work.Start<int>(
                 owner,
                 [gate](const BackgroundWork::Cancellation&) {
                     gate->Pass();
                     return 0;
                 },
                 [](int&) {});
         },
         false},
        {"StartPosting",
         [](const BackgroundWork& work, const BackgroundOwner& owner,
            const std::shared_ptr<Gate>& gate, BackgroundAction& action) {
             action =
                 work.StartPosting(owner, [gate](const BackgroundWork::Cancellation&,
                                                 const BackgroundWork::Poster&) { gate->Pass(); });
         },
         false},
        {"RunAhead",
         [](const BackgroundWork& work, const BackgroundOwner&, const std::shared_ptr<Gate>& gate,
            BackgroundAction&) { work.RunAhead([gate] { gate->Pass(); }); },
         false},
        {"RunCleanup",
         [](const BackgroundWork& work, const BackgroundOwner&, const std::shared_ptr<Gate>& gate,
            BackgroundAction&) { work.RunCleanup([gate] { gate->Pass(); }); },
         true},
    };
    for (const LaneCase& c : cases) {
        auto gate = std::make_shared<Gate>();
        auto backend = std::make_unique<HeadlessBackend>();
        backend->UseWorkerThreads();
        BackgroundOwner owner;
        BackgroundAction action;
        {
            ScopedDisplayBackend current(*backend);
            c.give(BackgroundWork::Current(), owner, gate, action);
        }
        ASSERT_TRUE(gate->WaitEntered()) << c.name;
        // Cleanup is let go a moment later, from elsewhere, while the backend waits for it; the
        // rest stays at the gate until the backend has gone.
        std::thread opener;
        if (c.waitedFor) {
            opener = std::thread([gate] {
                std::this_thread::sleep_for(100ms);
                gate->Open();
            });
        }
        backend.reset();
        bool finishedWhenGone = false;
        {
            std::lock_guard lock(gate->mutex);
            finishedWhenGone = gate->finished;
        }
        if (opener.joinable()) {
            opener.join();
        }
        EXPECT_EQ(finishedWhenGone, c.waitedFor) << c.name;
        gate->Open();
        std::unique_lock lock(gate->mutex);
        ASSERT_TRUE(gate->changed.wait_for(lock, 30s, [&] { return gate->finished; })) << c.name;
    }
}

// The headless backend's executor: each job runs on the UI thread on the loop's next turn, its
// completion on the turn after, so what a driver sees is the order the work was given in.
TEST(BackgroundWorkUiThreadTest, AJobRunsOnTheNextTurnAndItsCompletionOnTheOneAfter) {
    HeadlessBackend backend;
    const ScopedDisplayBackend current(backend);
    const BackgroundWork work = BackgroundWork::Current();
    EXPECT_TRUE(work.RunsInBackground());
    TaskQueue& queue = *backend.GetTaskQueue();
    BackgroundOwner owner;
    std::vector<std::string> steps;
    const std::thread::id uiThread = std::this_thread::get_id();
    BackgroundAction action = work.Start<int>(
        owner,
        [&](const BackgroundWork::Cancellation&) {
            EXPECT_EQ(std::this_thread::get_id(), uiThread);
            steps.emplace_back("job");
            return 7;
        },
        [&](int& result) { steps.push_back("done " + std::to_string(result)); });
    BackgroundAction posting = work.StartPosting(
        owner, [&](const BackgroundWork::Cancellation&, const BackgroundWork::Poster& post) {
            steps.emplace_back("posting job");
            post([&] { steps.emplace_back("batch"); });
        });
    EXPECT_TRUE(steps.empty()) << "ran inside Start";
    EXPECT_TRUE(action.IsPending());
    EXPECT_TRUE(queue.HasPendingWork());
    queue.RunReady();
    EXPECT_EQ(steps, (std::vector<std::string>{"job", "posting job"}));
    EXPECT_TRUE(action.IsPending()) << "the completion waits for the next turn";
    queue.RunReady();
    EXPECT_EQ(steps, (std::vector<std::string>{"job", "posting job", "done 7", "batch"}));
    EXPECT_FALSE(action.IsPending());
    EXPECT_FALSE(posting.IsPending());
    EXPECT_FALSE(queue.HasPendingWork());
    EXPECT_EQ(backend.GetWorkers().CountThreads(), 0u) << "no worker was needed";
}

// Cancelled before its turn, a job never runs; on its turn a cancelled result is discarded.
TEST(BackgroundWorkUiThreadTest, CancelBeforeTheTurnStopsTheJobAndAfterItDiscardsTheResult) {
    for (const int turnsBeforeCancel : {0, 1}) {
        SCOPED_TRACE(turnsBeforeCancel);
        HeadlessBackend backend;
        const ScopedDisplayBackend current(backend);
        BackgroundOwner owner;
        auto seen = std::make_shared<Seen>();
        BackgroundAction action = StartCounting(BackgroundWork::Current(), owner, seen);
        for (int turn = 0; turn < turnsBeforeCancel; ++turn) {
            backend.GetTaskQueue()->RunReady();
        }
        action.Cancel();
        ASSERT_TRUE(backend.GetTaskQueue()->WaitForIdle(TaskQueue::Clock::now() + 30s));
        EXPECT_EQ(seen->started.load(), turnsBeforeCancel > 0);
        EXPECT_FALSE(seen->done);
        EXPECT_EQ(seen->discarded.load(), turnsBeforeCancel > 0 ? 1 : 0);
    }
}

// A backend that goes before its loop ran the work: cleanup runs all the same (a project
// nobody took is closed), the rest is dropped unrun.
TEST(BackgroundWorkUiThreadTest, CleanupStillWaitingWhenTheBackendGoesRunsAndTheRestIsDropped) {
    auto backend = std::make_unique<HeadlessBackend>();
    BackgroundExecutor& executor = backend->GetExecutor();
    BackgroundOwner owner;
    std::vector<std::string> ran;
    BackgroundAction action;
    BackgroundAction posting;
    {
        const ScopedDisplayBackend current(*backend);
        const BackgroundWork work = BackgroundWork::Current();
        action = work.Start<int>(
            owner,
            [&](const BackgroundWork::Cancellation&) {
                ran.emplace_back("job");
                return 0;
            },
            [&](int&) { ran.emplace_back("done"); });
        posting = work.StartPosting(
            owner, [&](const BackgroundWork::Cancellation&, const BackgroundWork::Poster&) {
                ran.emplace_back("posting");
            });
        work.RunAhead([&] { ran.emplace_back("ahead"); });
        work.RunCleanup([&] {
            ran.emplace_back("cleanup");
            // Cleanup that gives cleanup: that runs too.
            BackgroundWork(nullptr, &executor).RunCleanup([&] {
                ran.emplace_back("more cleanup");
            });
        });
    }
    backend.reset();
    EXPECT_EQ(ran, (std::vector<std::string>{"cleanup", "more cleanup"}));
}

struct ExecutorCase {
    const char* name;
    bool onWorkers;
    // Whether CompleteWithin sees the quick job end: a worker runs it meanwhile; the UI thread
    // cannot while it waits.
    bool quickEndsWithin;
};

// An owner that would rather not show work ending in a moment: on a worker, the completion of a
// quick job runs inside CompleteWithin, once; a slow one, or any job on the UI thread, completes
// later from the queue, once.
TEST(BackgroundWorkCompleteWithinTest, AQuickJobCompletesAtOnceOnWorkersAndLaterOnTheUiThread) {
    const ExecutorCase cases[] = {{"workers", true, true}, {"UI thread", false, false}};
    for (const ExecutorCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessBackend backend;
        if (c.onWorkers) {
            backend.UseWorkerThreads();
        }
        const ScopedDisplayBackend current(backend);
        BackgroundOwner owner;
        int completions = 0;
        BackgroundAction quick = BackgroundWork::Current().Start<int>(
            owner, [](const BackgroundWork::Cancellation&) { return 1; },
            [&](int&) { ++completions; });
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(quick.CompleteWithin(10s), c.quickEndsWithin);
        EXPECT_EQ(completions, c.quickEndsWithin ? 1 : 0);
        if (!c.onWorkers) {
            EXPECT_LT(std::chrono::steady_clock::now() - before, 5s) << "waited for nothing";
        }
        ASSERT_TRUE(backend.GetTaskQueue()->WaitForIdle(TaskQueue::Clock::now() + 30s));
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(quick.CompleteWithin(0ms)) << "over";
    }
}

TEST(BackgroundWorkCompleteWithinTest, AJobPastTheLimitCompletesLaterFromTheQueueOnce) {
    HeadlessBackend backend;
    backend.UseWorkerThreads();
    const ScopedDisplayBackend current(backend);
    BackgroundOwner owner;
    auto gate = std::make_shared<Gate>();
    auto seen = std::make_shared<Seen>();
    BackgroundAction slow = StartCounting(BackgroundWork::Current(), owner, seen, gate);
    ASSERT_TRUE(gate->WaitEntered());
    EXPECT_FALSE(slow.CompleteWithin(20ms));
    EXPECT_FALSE(seen->done);
    gate->Open();
    ASSERT_TRUE(backend.GetTaskQueue()->WaitForIdle(TaskQueue::Clock::now() + 30s));
    EXPECT_TRUE(seen->done);
    EXPECT_EQ(seen->discarded.load(), 0);
    EXPECT_FALSE(slow.IsPending());
}

}  // namespace
}  // namespace moxui::backend
