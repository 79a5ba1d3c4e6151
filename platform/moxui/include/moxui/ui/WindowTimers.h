#pragma once

#include <map>
#include <optional>

#include "moxui/ui/TimerQueue.h"

namespace moxui::ui {

// A window's timers (a tooltip's delay, a scroll bar's repeat), kept on the timer queue of the
// backend that runs the window, so that one queue serves the toolkit, the backend's tasks and
// the accessibility bridge; on a queue of the window's own while no backend runs it (a test
// that drives a window by itself, on a clock of its own).
//
// Ids are the window's: they stay valid when the timers move to another queue. What the window
// scheduled and did not run goes with the window: nothing of it runs after.
class WindowTimers {
public:
    using Clock = TimerQueue::Clock;
    using Task = TimerQueue::Task;
    using TimerID = TimerQueue::TimerID;

    WindowTimers() = default;
    ~WindowTimers();
    WindowTimers(const WindowTimers&) = delete;
    WindowTimers& operator=(const WindowTimers&) = delete;

    // Moves the timers not run yet to `shared` (not owned; null: back to the window's own),
    // each with its deadline.
    void UseQueue(TimerQueue* shared);
    bool UsesOwnQueue() const { return queue == &own; }

    // As TimerQueue's.
    TimerID Schedule(Clock::time_point due, Task task);
    bool Cancel(TimerID id);
    bool IsScheduled(TimerID id) const { return entries.count(id) != 0; }
    // The earliest deadline of the window's own timers; empty when none is set.
    std::optional<Clock::time_point> NextDeadline() const;
    std::optional<Clock::duration> TimeUntilNext(Clock::time_point now) const;
    // Runs what is due at `now` on the queue in use: on a shared one, the other timers due too.
    std::size_t RunDue(Clock::time_point now) { return queue->RunDue(now); }

private:
    struct Entry {
        TimerQueue::TimerID queued;
        Clock::time_point due;
    };

    TimerQueue own;
    TimerQueue* queue = &own;
    std::map<TimerID, Entry> entries;  // scheduled and not run
    TimerID lastID = 0;
};

}  // namespace moxui::ui
