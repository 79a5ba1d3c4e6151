#include "moxui/backend/TaskQueue.h"

#include <algorithm>
#include <utility>

namespace moxui::backend {

TaskQueue::TaskQueue() : shared(std::make_shared<Shared>()) {}

// Tasks that never ran may hold work tokens, which hold the shared part: dropping them here
// breaks that cycle. They are destroyed outside the lock, since a token's release takes it.
TaskQueue::~TaskQueue() {
    std::vector<Task> unrun;
    std::function<void()> wake;
    {
        std::lock_guard lock(shared->mutex);
        unrun = std::exchange(shared->posted, {});
        wake = std::exchange(shared->wakeUp, nullptr);
    }
}

void TaskQueue::Post(Task task) {
    std::function<void()> wake;
    {
        std::lock_guard lock(shared->mutex);
        shared->posted.push_back(std::move(task));
        wake = shared->wakeUp;
    }
    shared->changed.notify_all();
    if (wake) {
        wake();
    }
}

TaskQueue::WorkToken TaskQueue::BeginWork() {
    {
        std::lock_guard lock(shared->mutex);
        ++shared->pendingWork;
    }
    // The token keeps the shared part alive, so releasing it after the queue is gone is fine.
    return WorkToken(static_cast<void*>(nullptr), [state = shared](void*) {
        {
            std::lock_guard lock(state->mutex);
            --state->pendingWork;
        }
        state->changed.notify_all();
    });
}

bool TaskQueue::HasPendingWork() const {
    std::lock_guard lock(shared->mutex);
    return shared->pendingWork > 0 || !shared->posted.empty();
}

void TaskQueue::SetWakeUp(std::function<void()> newWakeUp) {
    std::lock_guard lock(shared->mutex);
    shared->wakeUp = std::move(newWakeUp);
}

TaskQueue::TimerId TaskQueue::AddTimer(Clock::duration after, Task task) {
    return timers.Schedule(Clock::now() + after, std::move(task));
}

void TaskQueue::CancelTimer(TimerId id) {
    timers.Cancel(id);
}

std::size_t TaskQueue::RunReady() {
    // The timers due when the batch was taken: one a task sets now waits for the next run.
    const Clock::time_point now = Clock::now();
    std::vector<Task> batch = TakePosted();
    for (Task& task : batch) {
        task();
    }
    return batch.size() + timers.RunDue(now);
}

TaskQueue::Clock::time_point TaskQueue::NextDeadline() const {
    return timers.NextDeadline().value_or(Clock::time_point::max());
}

void TaskQueue::WaitUntil(Clock::time_point limit) {
    const Clock::time_point until = std::min(limit, NextDeadline());
    std::unique_lock lock(shared->mutex);
    shared->changed.wait_until(lock, until, [&] { return !shared->posted.empty(); });
}

bool TaskQueue::WaitForIdle(Clock::time_point limit) {
    for (;;) {
        RunReady();
        {
            std::unique_lock lock(shared->mutex);
            if (shared->pendingWork == 0 && shared->posted.empty()) {
                return true;
            }
        }
        if (Clock::now() >= limit) {
            return false;
        }
        const Clock::time_point until = std::min(limit, NextDeadline());
        std::unique_lock lock(shared->mutex);
        shared->changed.wait_until(
            lock, until, [&] { return !shared->posted.empty() || shared->pendingWork == 0; });
    }
}

std::vector<TaskQueue::Task> TaskQueue::TakePosted() {
    std::lock_guard lock(shared->mutex);
    return std::exchange(shared->posted, {});
}

}  // namespace moxui::backend
