// The modal loop's task queue and the backend's workers: what runs where, in which order, and
// what a waiting driver sees.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/backend/WorkerPool.h"

namespace {

using moxui::backend::TaskQueue;
using moxui::backend::WorkerPool;
using namespace std::chrono_literals;

// Counts from the moment of the call, so a limit has to be made right where the wait begins.
TaskQueue::Clock::time_point In(TaskQueue::Clock::duration after) {
    return TaskQueue::Clock::now() + after;
}

// Posting and running are split between two threads. The vectors need no lock because only the
// thread in RunReady touches them, and the poster is joined first. `i` is captured by value, since
// the loop is over when the tasks run.
TEST(TaskQueueTest, TasksPostedFromOtherThreadsRunOnTheCallerOfRunReadyInOrder) {
    TaskQueue queue;
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) {
            queue.Post([&, i] {
                ran.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
    });
    poster.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs until the loop runs ready work";
    EXPECT_EQ(queue.RunReady(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    for (const auto id : threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
    EXPECT_EQ(queue.RunReady(), 0u);
}

// One run takes only what was ready when it began. A task that keeps posting itself can thus not
// hold the loop in RunReady for ever.
TEST(TaskQueueTest, ATaskPostedByATaskWaitsForTheNextRun) {
    TaskQueue queue;
    int inner = 0;
    queue.Post([&] { queue.Post([&] { ++inner; }); });
    EXPECT_EQ(queue.RunReady(), 1u);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(queue.RunReady(), 1u);
    EXPECT_EQ(inner, 1);
}

TEST(TaskQueueTest, TimersRunOnceWhenDueAndBoundTheWait) {
    TaskQueue queue;
    int fired = 0;
    EXPECT_EQ(queue.NextDeadline(), TaskQueue::Clock::time_point::max());
    // Due at once, so it would add 100 if cancelling failed; the final count of 1 rules that out.
    const auto cancelled = queue.AddTimer(0ms, [&] { fired += 100; });
    queue.AddTimer(20ms, [&] { ++fired; });
    queue.CancelTimer(cancelled);
    // In(20ms) is worked out after the timer was added, so it cannot be earlier than the timer's
    // deadline.
    EXPECT_LE(queue.NextDeadline(), In(20ms));
    queue.WaitUntil(In(30s));  // returns at the timer's deadline, not after 30 s
    EXPECT_GE(TaskQueue::Clock::now(), queue.NextDeadline());
    EXPECT_EQ(queue.RunReady(), 1u);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(queue.RunReady(), 0u);
}

// The token passes from the test to the worker and then into the posted task, so at no point is
// the work unaccounted for. `delivered` can be a plain bool because the task runs on the waiting
// thread.
TEST(TaskQueueTest, WaitForIdleRunsPostedWorkUntilEveryTokenIsReleased) {
    TaskQueue queue;
    std::atomic<bool> release{false};
    bool delivered = false;
    TaskQueue::WorkToken token = queue.BeginWork();
    EXPECT_TRUE(queue.HasPendingWork());
    std::thread worker([&, held = std::move(token)]() mutable {
        while (!release) {
            std::this_thread::yield();
        }
        // The task carries the token itself. Were it released before the post, the wait could end
        // with the delivery still to come.
        queue.Post([&, last = std::move(held)] { delivered = true; });
    });
    EXPECT_FALSE(queue.WaitForIdle(In(1ms))) << "the token is still out";
    release = true;
    EXPECT_TRUE(queue.WaitForIdle(In(30s)));
    EXPECT_TRUE(delivered);
    EXPECT_FALSE(queue.HasPendingWork());
    worker.join();
}

// A completion posted for work the dialog abandoned holds that work's token; the queue going
// away must free both instead of keeping each other alive.
TEST(TaskQueueTest, TasksThatNeverRanAreFreedWithTheQueue) {
    auto queue = std::make_unique<TaskQueue>();
    auto marker = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = marker;
    // The closure now holds the only strong reference to the marker, so the weak pointer expires
    // exactly when the unrun task is destroyed.
    queue->Post([token = queue->BeginWork(), marker = std::move(marker)] { ++*marker; });
    ASSERT_FALSE(watch.expired());
    queue.reset();
    EXPECT_TRUE(watch.expired());
}

// 50 counted jobs and one after the throwing job make 51, so the exception neither stops a thread
// for good nor loses later work. The counter is declared outside the block because jobs still use
// it while the pool closes.
TEST(WorkerPoolTest, TheDestructorRunsEveryJobGivenAndJoins) {
    std::atomic<int> done{0};
    {
        WorkerPool pool(2);
        for (int i = 0; i < 50; ++i) {
            pool.Run([&] { ++done; });
        }
        pool.Run([] { throw std::runtime_error("a failing job ends only itself"); });
        pool.Run([&] { ++done; });
    }
    EXPECT_EQ(done.load(), 51);
}

// A gate a leavable job waits at; shared, since the job may outlive the test's scope.
struct Gate {
    // Guards all the flags below; each change is announced through the one condition variable, so
    // waiters test the flag they need.
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool entered = false;
    bool finished = false;
    bool droppedRan = false;
};

// The pool's only thread is held at the gate while the pool is destroyed. If the destructor waited
// for it, the test would hang, as the gate opens only afterwards.
TEST(WorkerPoolTest, TheDestructorNeverWaitsForALeavableJob) {
    auto gate = std::make_shared<Gate>();
    std::atomic<bool> mustRun{false};
    {
        WorkerPool pool(1);
        pool.RunLeavable([gate] {
            std::unique_lock lock(gate->mutex);
            gate->entered = true;
            gate->changed.notify_all();
            gate->changed.wait(lock, [&] { return gate->open; });
            gate->finished = true;
            gate->changed.notify_all();
        });
        {
            std::unique_lock lock(gate->mutex);
            // The job must already be running, or the closing pool could drop it as merely queued.
            ASSERT_TRUE(gate->changed.wait_for(lock, 30s, [&] { return gate->entered; }));
        }
        // Behind the busy thread: the one to wait for still runs, the leavable one is dropped.
        pool.RunLeavable([gate] {
            std::lock_guard lock(gate->mutex);
            gate->droppedRan = true;
            gate->changed.notify_all();
        });
        // Capturing a local by reference is fine for this job, because the destructor does not
        // return before it has run.
        pool.Run([&] { mustRun = true; });
    }
    // The pool is gone while its thread still waits at the gate.
    EXPECT_TRUE(mustRun);
    {
        std::unique_lock lock(gate->mutex);
        EXPECT_FALSE(gate->finished);
        gate->open = true;
        gate->changed.notify_all();
        ASSERT_TRUE(gate->changed.wait_for(lock, 30s, [&] { return gate->finished; }));
        // Had it been kept, the freed thread would take it up next.
        EXPECT_FALSE(gate->changed.wait_for(lock, 200ms, [&] { return gate->droppedRan; }));
    }
}

// The spin makes sure the job is running, not queued, when the pool closes. The sleep leaves it
// unfinished at that point, so `done` is true only if the destructor waited.
TEST(WorkerPoolTest, TheDestructorWaitsForAJobToWaitForThatIsRunning) {
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    {
        WorkerPool pool(2);
        pool.Run([&] {
            started = true;
            std::this_thread::sleep_for(50ms);
            done = true;
        });
        while (!started) {
            std::this_thread::yield();
        }
    }
    EXPECT_TRUE(done);
}

TEST(WorkerPoolTest, ABackendsWorkersReportThroughItsQueue) {
    moxui::backend::HeadlessBackend backend;
    std::thread::id workerThread;
    bool back = false;
    auto token = backend.GetTaskQueue()->BeginWork();
    backend.GetWorkers().Run([&, queue = backend.GetTaskQueue(), token]() mutable {
        workerThread = std::this_thread::get_id();
        queue->Post([&, token] { back = true; });
    });
    // The worker's job has its own copy and hands another to the posted task. This one must go, or
    // the queue would not become idle before the time limit.
    token.reset();
    EXPECT_TRUE(backend.GetTaskQueue()->WaitForIdle(In(30s)));
    EXPECT_TRUE(back);
    EXPECT_NE(workerThread, std::this_thread::get_id());
}

}  // namespace
