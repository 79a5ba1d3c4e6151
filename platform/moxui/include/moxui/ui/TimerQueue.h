#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace moxui::ui {

// Tasks that run at a time: what a modal loop does besides handling events (a scroll bar's
// repeat while it is held, a tooltip's delay, work handed over from elsewhere).
//
// The queue keeps no clock and no thread: the loop that owns it asks NextDeadline how long it
// may sleep in its event wait (none due: it sleeps until an event comes), and calls RunDue when
// it wakes. Nothing polls, so an untouched dialog uses no processor time.
//
// Rules a caller relies on:
// - RunDue runs the tasks due at `now` in deadline order, those with one deadline in the order
//   they were scheduled. A task that a running task schedules waits for the next RunDue, even
//   when it is due already, so a task that schedules itself again cannot hold the loop.
// - A cancelled task never runs, even when it is cancelled by a task of the same RunDue.
// - A task that throws stops that RunDue; the exception goes to RunDue's caller and the tasks
//   not run yet stay scheduled.
class TimerQueue {
public:
    using Clock = std::chrono::steady_clock;
    using Task = std::function<void()>;
    // Names a scheduled task; 0 is never a task's.
    using TimerID = std::uint64_t;

    TimerQueue() = default;
    TimerQueue(const TimerQueue&) = delete;
    TimerQueue& operator=(const TimerQueue&) = delete;

    TimerID Schedule(Clock::time_point due, Task task);
    // True when the task was still scheduled; false for 0, a task that ran, or one cancelled.
    bool Cancel(TimerID id);
    bool IsScheduled(TimerID id) const;
    // Unschedules the task and hands it over, for one that moves to another queue; empty when
    // it is not scheduled.
    std::optional<Task> Take(TimerID id);

    // The earliest deadline; empty when nothing is scheduled.
    std::optional<Clock::time_point> NextDeadline() const;
    // How long a loop may wait at `now` before the next task is due: zero when one is due,
    // empty when nothing is scheduled (wait for an event).
    std::optional<Clock::duration> TimeUntilNext(Clock::time_point now) const;
    // Runs what is due at `now` (see the rules above); returns how many tasks ran.
    std::size_t RunDue(Clock::time_point now);
    bool IsEmpty() const { return tasks.empty(); }

private:
    // Ordered by deadline, then by id, which grows with each Schedule.
    std::map<std::pair<Clock::time_point, TimerID>, Task> tasks;
    std::map<TimerID, Clock::time_point> deadlines;
    TimerID lastID = 0;
};

}  // namespace moxui::ui
