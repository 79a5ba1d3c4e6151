#include "moxui/backend/BackgroundWork.h"

#include <utility>
#include <vector>

#include "BackgroundActionState.h"
#include "moxui/backend/DisplayBackend.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/backend/WorkerPool.h"

namespace moxui::backend {

using State = BackgroundAction::State;
using Phase = State::Phase;

namespace {

// A finished job's completion on its way to the UI thread. Run at most once there; when it is
// dropped unrun (the queue went with the backend), a result is discarded where it is dropped.
class Delivery {
public:
    Delivery(std::shared_ptr<State> actionState, BackgroundWork::Task onDone,
             BackgroundWork::Task onDiscard, const std::shared_ptr<TaskQueue>& taskQueue,
             BackgroundExecutor* cleanupExecutor)
        : state(std::move(actionState)),
          done(std::move(onDone)),
          discard(std::move(onDiscard)),
          queue(taskQueue),
          executor(cleanupExecutor) {}
    ~Delivery() {
        if (!settled && discard) {
            discard();  // never run: nobody took the result
        }
        state->End();
    }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

    // UI thread; once, from the queue or ahead of it (CompleteWithin).
    void Run() {
        if (settled) {
            return;
        }
        settled = true;
        const bool take = *state->owner && state->Move(Phase::kPosted, Phase::kOver);
        if (take) {
            done();
        } else if (discard) {
            // The queue runs this, so it is there; the executor is its backend's.
            BackgroundWork(queue.lock(), executor).RunCleanup(std::move(discard));
        }
        state->End();
    }

    // For a delivery never posted (cancelled while its job ran): the job discards instead.
    BackgroundWork::Task TakeDiscard() { return std::exchange(discard, nullptr); }

private:
    std::shared_ptr<State> state;
    BackgroundWork::Task done;
    BackgroundWork::Task discard;
    // Not owned: the queue holds this delivery until it runs.
    std::weak_ptr<TaskQueue> queue;
    BackgroundExecutor* executor;
    bool settled = false;
};

void Execute(BackgroundExecutor* executor, BackgroundExecutor::Job job,
             BackgroundExecutor::Wait wait) {
    if (executor != nullptr) {
        executor->Execute(std::move(job), wait);
        return;
    }
    // No backend, so no loop to come back to: at once, on this thread.
    try {
        job();
    } catch (...) {
        // As on a worker: a job reports its own failures through its result.
    }
}

}  // namespace

BackgroundWork BackgroundWork::Current() {
    if (DisplayBackend* backend = DisplayBackend::GetCurrent()) {
        return BackgroundWork(backend->GetTaskQueue(), &backend->GetExecutor());
    }
    return BackgroundWork(nullptr, nullptr);
}

BackgroundWork::BackgroundWork(std::shared_ptr<TaskQueue> taskQueue, BackgroundExecutor* runner)
    : queue(std::move(taskQueue)), executor(runner) {}

// A job holds the queue weakly: the inline executor keeps jobs on that queue, which must not
// keep itself alive past its backend.
BackgroundAction BackgroundWork::StartErased(const BackgroundOwner& owner,
                                             std::function<void(const Cancellation&)> job,
                                             Task done, Task discard) const {
    auto state = std::make_shared<State>();
    state->owner = owner.GetMark();
    state->discardsLateResult = static_cast<bool>(discard);
    state->jobOnUiThread = executor != nullptr && executor->RunsOnUiThread();
    if (queue) {
        state->token = queue->BeginWork();
    }
    BackgroundAction action(state);
    // Immediate, the completion waits here for the job to return, and runs outside the executor,
    // so that what it throws reaches the caller as a completion's does the loop.
    auto immediateCompletions = queue ? nullptr : std::make_shared<std::vector<Task>>();
    Execute(
        executor,
        [state, job = std::move(job), done = std::move(done), discard = std::move(discard),
         weakQueue = std::weak_ptr<TaskQueue>(queue), runner = executor,
         immediateCompletions]() mutable {
            if (!state->Move(Phase::kWaiting, Phase::kRunning)) {
                return;  // cancelled before it started
            }
            bool made = true;
            try {
                job(Cancellation(state));
            } catch (...) {
                made = false;  // a job reports its failures in its result; this one gave none
            }
            if (!made) {
                state->End();
                return;
            }
            auto delivery = std::make_shared<Delivery>(state, std::move(done), std::move(discard),
                                                       weakQueue.lock(), runner);
            const std::weak_ptr<Delivery> early = delivery;
            if (!state->Post([early] {
                    if (const std::shared_ptr<Delivery> held = early.lock()) {
                        held->Run();
                    }
                })) {
                // Cancelled while it ran: nobody takes the result.
                if (const Task late = delivery->TakeDiscard()) {
                    late();
                }
                state->End();
                return;
            }
            Task completion = [delivery = std::move(delivery)] { delivery->Run(); };
            if (immediateCompletions) {
                immediateCompletions->push_back(std::move(completion));
            } else if (const std::shared_ptr<TaskQueue> target = weakQueue.lock()) {
                target->Post(std::move(completion));
            }  // else the backend went: the delivery goes unrun, its result discarded here
        },
        BackgroundExecutor::Wait::kLeavable);
    RunImmediate(immediateCompletions);
    return action;
}

void BackgroundWork::RunImmediate(const std::shared_ptr<std::vector<Task>>& completions) {
    if (!completions) {
        return;
    }
    for (Task& task : std::exchange(*completions, {})) {
        task();
    }
}

BackgroundAction BackgroundWork::StartPosting(
    const BackgroundOwner& owner,
    std::function<void(const Cancellation&, const Poster&)> job) const {
    auto state = std::make_shared<State>();
    state->owner = owner.GetMark();
    if (queue) {
        state->token = queue->BeginWork();
    }
    BackgroundAction action(state);
    auto immediateTasks = queue ? nullptr : std::make_shared<std::vector<Task>>();
    Execute(
        executor,
        [state, job = std::move(job), weakQueue = std::weak_ptr<TaskQueue>(queue), immediateTasks] {
            if (!state->Move(Phase::kWaiting, Phase::kRunning)) {
                return;
            }
            // Held by the job and by each task it posts: the last to go ends the action.
            const std::shared_ptr<void> hold(nullptr, [state](void*) { state->End(); });
            const auto admitted = [state] { return !state->cancelled && *state->owner; };
            const Poster post = [&](Task task) {
                Task guarded = [task = std::move(task), admitted, hold] {
                    if (admitted()) {
                        task();
                    }
                };
                if (immediateTasks) {
                    immediateTasks->push_back(std::move(guarded));
                } else if (const std::shared_ptr<TaskQueue> target = weakQueue.lock()) {
                    target->Post(std::move(guarded));
                }  // else the backend went: nothing is left to run it
            };
            try {
                job(Cancellation(state), post);
            } catch (...) {
                // The job reports its own failures through what it posts.
            }
        },
        BackgroundExecutor::Wait::kLeavable);
    RunImmediate(immediateTasks);
    return action;
}

void BackgroundWork::RunCleanup(Task job) const {
    Execute(
        executor, [job = std::move(job), token = queue ? queue->BeginWork() : nullptr] { job(); },
        BackgroundExecutor::Wait::kWaitedFor);
}

void BackgroundWork::RunAhead(Task job) const {
    Execute(
        executor, [job = std::move(job), token = queue ? queue->BeginWork() : nullptr] { job(); },
        BackgroundExecutor::Wait::kLeavable);
}

}  // namespace moxui::backend
