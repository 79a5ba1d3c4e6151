#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "moxui/ui/TimerQueue.h"
#include "moxui/ui/WindowTimers.h"

namespace {

using moxui::ui::TimerQueue;
using moxui::ui::WindowTimers;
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

// A window's timers live on the queue of the backend that runs it: they move there and back with
// their ids and deadlines, run among the backend's own in deadline order, and none is left
// there once the window has gone.
TEST_F(TimerQueueTest, AWindowsTimersMoveToTheBackendsQueueAndBackWithTheirIds) {
    WindowTimers window;
    const auto in = [&](int ms, std::string name) {
        return window.Schedule(start + milliseconds(ms), [this, name] { ran += name; });
    };
    const WindowTimers::TimerID tooltip = in(10, "tooltip ");
    const WindowTimers::TimerID repeat = in(20, "repeat ");
    At(15, "task ");
    window.UseQueue(&queue);
    EXPECT_FALSE(window.UsesOwnQueue());
    EXPECT_EQ(queue.NextDeadline(), start + milliseconds(10));
    EXPECT_TRUE(window.Cancel(repeat)) << "the id the window gave still names it";
    EXPECT_EQ(RunAt(30), 2u);
    EXPECT_EQ(ran, "tooltip task ");
    EXPECT_FALSE(window.IsScheduled(tooltip));
    EXPECT_FALSE(window.NextDeadline());
    // Scheduled while on the backend's queue, it goes there, and back with the window.
    in(40, "later ");
    EXPECT_EQ(queue.NextDeadline(), start + milliseconds(40));
    window.UseQueue(nullptr);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(window.NextDeadline(), start + milliseconds(40));
    EXPECT_EQ(window.RunDue(start + milliseconds(40)), 1u);
    EXPECT_EQ(ran, "tooltip task later ");
}

TEST_F(TimerQueueTest, AWindowThatGoesLeavesNoneOfItsTimersOnTheBackendsQueue) {
    {
        WindowTimers window;
        window.UseQueue(&queue);
        window.Schedule(start + milliseconds(5), [this] { ran += "gone "; });
        // A timer that sets another runs it on a later run, as on any queue.
        window.Schedule(start, [this, &window] {
            ran += "first ";
            window.Schedule(start, [this] { ran += "second "; });
        });
        EXPECT_EQ(RunAt(0), 1u);
        EXPECT_EQ(RunAt(0), 1u);
        EXPECT_EQ(ran, "first second ");
    }
    At(1, "backend ");
    EXPECT_EQ(RunAt(100), 1u);
    EXPECT_EQ(ran, "first second backend ");
}

}  // namespace
