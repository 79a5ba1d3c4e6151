#pragma once

#include <atomic>
#include <chrono>
#include <memory>

namespace moxui::backend {

// The owner's handle on one piece of background work started through BackgroundWork.
//
// Cancel (or the handle's end, or assigning another action to it) means: a job not started
// yet never starts; a job that runs sees IsCancelled and may stop early; its completion never
// runs. A result made all the same is handed to the action's discard step (a project opened
// late is closed), on the worker when the job was still running, as cleanup on a worker when
// the result was already on its way. The handle and Cancel belong to the UI thread.
class BackgroundAction {
public:
    struct State;

    // What a running job reads to know it may stop; any thread.
    class Cancellation {
    public:
        explicit Cancellation(std::shared_ptr<const State> actionState);
        bool IsCancelled() const;
        // The flag itself, for code that takes one.
        const std::atomic<bool>& GetFlag() const;

    private:
        std::shared_ptr<const State> state;
    };

    BackgroundAction() = default;
    explicit BackgroundAction(std::shared_ptr<State> actionState);
    ~BackgroundAction();
    BackgroundAction(BackgroundAction&& other) noexcept;
    // Cancels the action this handle held before.
    BackgroundAction& operator=(BackgroundAction&& other) noexcept;
    BackgroundAction(const BackgroundAction&) = delete;
    BackgroundAction& operator=(const BackgroundAction&) = delete;

    void Cancel();
    // True from the start until the completion has run, the action was cancelled, or its owner
    // went; false for an empty handle.
    bool IsPending() const;
    // UI thread: waits up to `limit` for a job on a worker to end and then runs its completion
    // at once, ahead of the queue, for an owner that would rather not show work that ends in a
    // moment. A job that runs on the UI thread (the inline executor) is not waited for: it runs
    // on the loop's next turn all the same. True when the action is over by the return.
    bool CompleteWithin(std::chrono::milliseconds limit);

private:
    std::shared_ptr<State> state;
};

}  // namespace moxui::backend
