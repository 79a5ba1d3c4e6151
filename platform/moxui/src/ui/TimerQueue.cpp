/*
 * Holds tasks until they are due and runs them when asked, with no thread of its own. One map
 * orders tasks by due time and id, the other finds the due time for an id; both must change
 * together. Ids grow, so tasks due at the same time run in the order they were scheduled.
 */
#include "moxui/ui/TimerQueue.h"

#include <vector>

namespace moxui::ui {

TimerQueue::TimerID TimerQueue::Schedule(Clock::time_point due, Task task) {
    const TimerID id = ++lastID;
    tasks.emplace(std::make_pair(due, id), std::move(task));
    deadlines.emplace(id, due);
    return id;
}

bool TimerQueue::Cancel(TimerID id) {
    const auto found = deadlines.find(id);
    if (found == deadlines.end()) {
        return false;
    }
    tasks.erase(std::make_pair(found->second, id));
    deadlines.erase(found);
    return true;
}

std::optional<TimerQueue::Task> TimerQueue::Take(TimerID id) {
    const auto found = deadlines.find(id);
    if (found == deadlines.end()) {
        return std::nullopt;
    }
    // Found without a check, as each id in deadlines has its task.
    const auto task = tasks.find(std::make_pair(found->second, id));
    Task taken = std::move(task->second);
    tasks.erase(task);
    deadlines.erase(found);
    return taken;
}

bool TimerQueue::IsScheduled(TimerID id) const {
    return deadlines.count(id) != 0;
}

std::optional<TimerQueue::Clock::time_point> TimerQueue::NextDeadline() const {
    if (tasks.empty()) {
        return std::nullopt;
    }
    return tasks.begin()->first.first;
}

std::optional<TimerQueue::Clock::duration> TimerQueue::TimeUntilNext(Clock::time_point now) const {
    const std::optional<Clock::time_point> next = NextDeadline();
    if (!next) {
        return std::nullopt;
    }
    // An overdue task gives zero, not a negative wait.
    return *next > now ? *next - now : Clock::duration::zero();
}

// A task that schedules another one due at once cannot keep this loop going: the new id is above
// newestBefore and waits for the next call.
std::size_t TimerQueue::RunDue(Clock::time_point now) {
    // Only the tasks scheduled before this call: ids up to the last one given out now.
    const TimerID newestBefore = lastID;
    std::size_t ran = 0;
    while (!tasks.empty()) {
        auto first = tasks.begin();
        if (first->first.first > now) {
            break;
        }
        // The earliest due task may be a new one; look for an older one behind it.
        auto it = first;
        while (it != tasks.end() && it->first.first <= now && it->first.second > newestBefore) {
            ++it;
        }
        if (it == tasks.end() || it->first.first > now) {
            break;
        }
        // Moved out and erased first, so the task may freely schedule or cancel; the loop then
        // starts again from the front.
        Task task = std::move(it->second);
        deadlines.erase(it->first.second);
        tasks.erase(it);
        ++ran;
        task();
    }
    return ran;
}

}  // namespace moxui::ui
