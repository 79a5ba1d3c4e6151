// The backend's workers come and go with the work: threads start for jobs, at most the pool's
// limit at once, and end when nothing waits, so that a process at rest has none.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/backend/WorkerPool.h"
#include "support/ProcessFootprint.h"

namespace {

using moxui::backend::WorkerPool;
using testsupport::CountThreadsNamed;
using testsupport::PollUntil;

std::size_t Workers() {
    return CountThreadsNamed(WorkerPool::kThreadName);
}

// The pool says it has no thread and the kernel lists none of its name.
bool NoneLeft(const WorkerPool& pool) {
    return pool.CountThreads() == 0 && Workers() == 0;
}

// Holds the jobs that wait on it until it is opened; counts how many wait at once.
class Gate {
public:
    void Pass() {
        std::unique_lock lock(mutex);
        ++waiting;
        peak = std::max(peak, waiting);
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
        --waiting;
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    // Waits until `count` jobs wait at once.
    bool AwaitWaiting(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return waiting >= count; });
    }
    int Peak() {
        std::lock_guard lock(mutex);
        return peak;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int waiting = 0;
    int peak = 0;
};

TEST(WorkerPoolThreadsTest, ThreadsStartForWorkAndEndWhenNothingWaits) {
    WorkerPool pool(3);
    EXPECT_EQ(Workers(), 0u) << "a pool nobody gave work starts no thread";

    for (int round = 0; round < 2; ++round) {
        Gate gate;
        std::atomic<int> done{0};
        pool.Run([&] {
            gate.Pass();
            ++done;
        });
        ASSERT_TRUE(gate.AwaitWaiting(1));
        EXPECT_EQ(Workers(), 1u) << "round " << round;
        EXPECT_EQ(pool.CountThreads(), 1u);
        gate.Open();
        // The pool still lives: its thread ends by itself once the queue is empty.
        EXPECT_TRUE(PollUntil([&] { return NoneLeft(pool); })) << "round " << round;
        EXPECT_EQ(done.load(), 1);
    }
}

TEST(WorkerPoolThreadsTest, AtMostTheLimitRunAtOnceAndTheRestWaitTheirTurn) {
    constexpr int kLimit = 3;
    WorkerPool pool(kLimit);
    Gate gate;
    std::atomic<int> done{0};
    for (int i = 0; i < kLimit + 4; ++i) {
        pool.Run([&] {
            gate.Pass();
            ++done;
        });
    }
    ASSERT_TRUE(gate.AwaitWaiting(kLimit));
    EXPECT_EQ(Workers(), std::size_t(kLimit));
    EXPECT_EQ(done.load(), 0);
    gate.Open();
    EXPECT_TRUE(PollUntil([&] { return done.load() == kLimit + 4 && NoneLeft(pool); }));
    EXPECT_EQ(gate.Peak(), kLimit);
}

TEST(WorkerPoolThreadsTest, ASlowJobDoesNotHoldUpTheNextOne) {
    WorkerPool pool(3);
    Gate slow;
    std::atomic<bool> quickDone{false};
    pool.Run([&] { slow.Pass(); });
    ASSERT_TRUE(slow.AwaitWaiting(1));
    pool.Run([&] { quickDone = true; });
    EXPECT_TRUE(PollUntil([&] { return quickDone.load(); }));
    slow.Open();
}

TEST(WorkerPoolThreadsTest, TheDestructorWaitsForAJobThatAJobGaveAsItEnded) {
    std::atomic<bool> secondRan{false};
    Gate gate;
    {
        WorkerPool pool(1);
        pool.Run([&] {
            gate.Pass();
            pool.Run([&] { secondRan = true; });
        });
        ASSERT_TRUE(gate.AwaitWaiting(1));
        gate.Open();
    }
    EXPECT_TRUE(secondRan.load());
    EXPECT_TRUE(PollUntil([&] { return Workers() == 0; }));
}

TEST(WorkerPoolThreadsTest, ABackendAtRestHasNoWorkerThreads) {
    moxui::backend::HeadlessBackend backend;
    std::atomic<int> done{0};
    for (int i = 0; i < 20; ++i) {
        backend.GetWorkers().Run([&] { ++done; });
    }
    EXPECT_TRUE(PollUntil([&] { return done.load() == 20 && NoneLeft(backend.GetWorkers()); }));
}

}  // namespace
