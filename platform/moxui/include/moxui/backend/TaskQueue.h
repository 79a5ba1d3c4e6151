#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "moxui/ui/TimerQueue.h"

namespace moxui::backend {

// The modal loop's work besides input: tasks posted from any thread and timers set on the UI
// thread. A display backend owns one (DisplayBackend::GetTaskQueue) and runs it from its loop;
// the headless backend's driver runs it through RunReady and WaitForIdle.
//
// Rules a caller relies on:
// - Post may be called from any thread; the task runs on the UI thread, in posting order, the
//   next time the loop runs ready work. Posting wakes a loop that waits.
// - Timers, RunReady, Wait* and the pending-work count's reader belong to the UI thread.
// - A task or timer may post, set or cancel timers; what it posts runs in the same RunReady
//   only when it was posted before RunReady took its batch (no task starves input).
// - Tasks that never ran are destroyed with the queue, on the thread that drops the last
//   reference. A task that refers to UI objects therefore guards them (a weak token checked on
//   the UI thread), never holds them.
// - Pending work: BeginWork hands out a token that counts as pending until it is released;
//   background jobs hold one until their result has been taken in on the UI thread, so that a
//   driver can wait until nothing is left in flight.
class TaskQueue {
public:
    using Task = std::function<void()>;
    using Clock = std::chrono::steady_clock;
    using TimerId = std::uint64_t;
    using WorkToken = std::shared_ptr<void>;

    TaskQueue();
    ~TaskQueue();
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    // Any thread.
    void Post(Task task);
    WorkToken BeginWork();
    bool HasPendingWork() const;

    // Called after each Post, from the posting thread (the window backend pushes an event);
    // set and cleared by the backend on the UI thread.
    void SetWakeUp(std::function<void()> wakeUp);

    // UI thread. A timer runs once, at or after `after` from now; ids are never 0.
    TimerId AddTimer(Clock::duration after, Task task);
    void CancelTimer(TimerId id);
    // UI thread: the timers RunReady runs, which the windows the backend runs use as well
    // (ui::WindowTimers::UseQueue): one queue of timers per backend.
    ui::TimerQueue& GetTimers() { return timers; }

    // UI thread: runs the tasks posted so far and the timers that are due; the number run.
    std::size_t RunReady();
    // The earliest timer's deadline, or Clock::time_point::max() when none is set.
    Clock::time_point NextDeadline() const;
    // Blocks until a task is posted, a timer is due or `limit` passes, whichever comes first;
    // runs nothing.
    void WaitUntil(Clock::time_point limit);
    // Runs ready work until no work is pending or `limit` passes; true when nothing is pending.
    bool WaitForIdle(Clock::time_point limit);

private:
    // What other threads touch, shared with the work tokens so that a token may outlive the
    // queue.
    struct Shared {
        std::mutex mutex;  // guards the rest
        std::condition_variable changed;
        std::vector<Task> posted;
        std::function<void()> wakeUp;
        std::size_t pendingWork = 0;
    };

    std::vector<Task> TakePosted();

    std::shared_ptr<Shared> shared;

    ui::TimerQueue timers;  // UI thread only; the same kind a window keeps
};

}  // namespace moxui::backend
