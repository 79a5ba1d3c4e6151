#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "moxui/backend/BackgroundAction.h"
#include "moxui/backend/BackgroundExecutor.h"
#include "moxui/backend/BackgroundOwner.h"

namespace moxui::backend {

class TaskQueue;

// The one way the toolkit and the libraries above it run slow work off the UI thread.
//
// A job runs on the current display backend's executor: the workers of a window backend, or
// the UI thread itself on the loop's next turn for the headless backend (InlineExecutor). What
// it gives back runs later on the UI thread, from the backend's task queue, never inside the
// call that started it, and only while the owner that started it lives and the action was not
// cancelled (see BackgroundAction, BackgroundOwner). Every action counts as pending work on the
// queue (TaskQueue::BeginWork) until its completion has run or it was cancelled, so the script
// player and tests wait for it. The callers' code is the same on either executor.
//
// Without a current backend there is neither a worker nor a loop to come back to: the job runs
// at once on the calling thread and its completion (or the tasks it posted) right after it
// returns, before Start does. A completion must therefore not expect the handle Start returns
// to be assigned yet.
//
// When the backend goes, it waits for cleanup (RunCleanup) but not for any other job: one not
// started is dropped, one running is left to finish on its own, so a job holds (shared) all it
// touches. A result whose completion never runs is discarded on whatever thread drops it.
//
// A job reports its failures in its result: one that throws gives none, and neither its
// completion nor its discard step runs.
class BackgroundWork {
public:
    using Cancellation = BackgroundAction::Cancellation;
    using Task = std::function<void()>;
    // Sends a task to the UI thread, for a job that hands results over as it goes. Tasks run in
    // the order they were sent, each only while the owner lives and the action is not cancelled.
    using Poster = std::function<void(Task)>;

    // UI thread: the current backend's executor and queue, or the immediate form.
    static BackgroundWork Current();
    // Jobs run on `executor` and completions come back through `queue`; both null for the
    // immediate form.
    BackgroundWork(std::shared_ptr<TaskQueue> queue, BackgroundExecutor* executor);

    // Whether a job ends after the call that starts it (false for the immediate form).
    bool RunsInBackground() const { return queue != nullptr; }

    // Runs `job` in the background, then `done` with its result on the UI thread. `discard`,
    // when given, gets a result that `done` will not (cancelled, owner gone, backend gone).
    template <class Result>
    BackgroundAction Start(const BackgroundOwner& owner,
                           std::function<Result(const Cancellation&)> job,
                           std::function<void(Result&)> done,
                           std::function<void(Result&)> discard = {}) const {
        auto slot = std::make_shared<std::optional<Result>>();
        return StartErased(
            owner, [slot, job = std::move(job)](const Cancellation& c) { slot->emplace(job(c)); },
            [slot, done = std::move(done)] { done(**slot); },
            discard ? Task([slot, discard = std::move(discard)] {
                if (*slot) {
                    discard(**slot);
                }
            })
                    : Task());
    }
    // Runs `job` in the background with a Poster; the action stays pending until the job has
    // returned and every task it posted has run or been dropped.
    BackgroundAction StartPosting(
        const BackgroundOwner& owner,
        std::function<void(const Cancellation&, const Poster&)> job) const;

    // Cleanup (closing a project nobody took): no owner, no completion, waited for when the
    // backend goes, pending until done.
    void RunCleanup(Task job) const;
    // Work that only readies something ahead (a search index): never waited for, dropped when
    // the backend goes before it starts, pending until done.
    void RunAhead(Task job) const;

private:
    BackgroundAction StartErased(const BackgroundOwner& owner,
                                 std::function<void(const Cancellation&)> job, Task done,
                                 Task discard) const;
    // Immediate: the completions a job left, run once it has returned.
    static void RunImmediate(const std::shared_ptr<std::vector<Task>>& completions);

    std::shared_ptr<TaskQueue> queue;  // null in the immediate form
    BackgroundExecutor* executor;      // the backend's (valid on the UI thread); null: immediate
};

}  // namespace moxui::backend
