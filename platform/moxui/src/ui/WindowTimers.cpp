#include "moxui/ui/WindowTimers.h"

#include <utility>

namespace moxui::ui {

WindowTimers::~WindowTimers() {
    for (const auto& [id, entry] : entries) {
        queue->Cancel(entry.queued);
    }
}

void WindowTimers::UseQueue(TimerQueue* shared) {
    TimerQueue* next = shared != nullptr ? shared : &own;
    if (next == queue) {
        return;
    }
    for (auto& [id, entry] : entries) {
        std::optional<Task> task = queue->Take(entry.queued);
        if (task) {
            entry.queued = next->Schedule(entry.due, std::move(*task));
        }
    }
    queue = next;
}

WindowTimers::TimerID WindowTimers::Schedule(Clock::time_point due, Task task) {
    const TimerID id = ++lastID;
    // The entry goes as the task runs: the task may schedule or cancel timers of the window.
    const TimerQueue::TimerID queued = queue->Schedule(due, [this, id, task = std::move(task)] {
        entries.erase(id);
        task();
    });
    entries.emplace(id, Entry{queued, due});
    return id;
}

bool WindowTimers::Cancel(TimerID id) {
    const auto found = entries.find(id);
    if (found == entries.end()) {
        return false;
    }
    queue->Cancel(found->second.queued);
    entries.erase(found);
    return true;
}

std::optional<WindowTimers::Clock::time_point> WindowTimers::NextDeadline() const {
    std::optional<Clock::time_point> next;
    for (const auto& [id, entry] : entries) {
        if (!next || entry.due < *next) {
            next = entry.due;
        }
    }
    return next;
}

std::optional<WindowTimers::Clock::duration> WindowTimers::TimeUntilNext(
    Clock::time_point now) const {
    const std::optional<Clock::time_point> next = NextDeadline();
    if (!next) {
        return std::nullopt;
    }
    return *next > now ? *next - now : Clock::duration::zero();
}

}  // namespace moxui::ui
