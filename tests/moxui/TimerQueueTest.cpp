#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "moxui/ui/TimerQueue.h"

namespace {

using moxui::ui::TimerQueue;
using std::chrono::milliseconds;

class TimerQueueTest : public ::testing::Test {
protected:
    TimerQueue::TimerID At(int ms, std::string name) {
        return queue.Schedule(start + milliseconds(ms), [this, name] { ran += name; });
    }
    std::size_t RunAt(int ms) { return queue.RunDue(start + milliseconds(ms)); }

    TimerQueue queue;
    TimerQueue::Clock::time_point start{};
    std::string ran;
};

TEST_F(TimerQueueTest, DueTasksRunInDeadlineOrderAndTheWaitFollowsTheNextDeadline) {
    EXPECT_FALSE(queue.TimeUntilNext(start).has_value()) << "nothing scheduled: wait for events";
    At(30, "c");
    At(10, "a");
    At(10, "b");  // same deadline: in the order scheduled
    At(50, "d");
    EXPECT_EQ(queue.TimeUntilNext(start), milliseconds(10));
    EXPECT_EQ(RunAt(5), 0u);
    EXPECT_EQ(RunAt(30), 3u);
    EXPECT_EQ(ran, "abc");
    EXPECT_EQ(queue.TimeUntilNext(start + milliseconds(60)), TimerQueue::Clock::duration::zero());
    EXPECT_EQ(RunAt(60), 1u);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(TimerQueueTest, CancelledTasksNeverRunEvenFromATaskOfTheSameRun) {
    TimerQueue::TimerID victim = 0;
    queue.Schedule(start, [&] {
        ran += "k";
        EXPECT_TRUE(queue.Cancel(victim));
    });
    victim = At(0, "v");
    const auto gone = At(5, "g");
    EXPECT_TRUE(queue.Cancel(gone));
    EXPECT_FALSE(queue.Cancel(gone)) << "cancelled twice";
    EXPECT_FALSE(queue.Cancel(0));
    RunAt(10);
    EXPECT_EQ(ran, "k");
    EXPECT_FALSE(queue.IsScheduled(victim));
}

TEST_F(TimerQueueTest, ATaskScheduledWhileRunningWaitsForTheNextRun) {
    // A task that keeps scheduling itself, due at once, must not hold the loop.
    std::function<void()> again = [&] {
        ran += "r";
        queue.Schedule(start, again);
    };
    queue.Schedule(start, again);
    EXPECT_EQ(RunAt(0), 1u);
    EXPECT_EQ(RunAt(0), 1u);
    EXPECT_EQ(ran, "rr");
    EXPECT_FALSE(queue.IsEmpty());
}

TEST_F(TimerQueueTest, AThrowingTaskStopsTheRunAndLeavesTheRestScheduled) {
    queue.Schedule(start, [] { throw std::runtime_error("task failed"); });
    At(1, "after");
    EXPECT_THROW(RunAt(5), std::runtime_error);
    EXPECT_EQ(ran, "");
    EXPECT_EQ(RunAt(5), 1u);
    EXPECT_EQ(ran, "after");
}

}  // namespace
