#pragma once

#include <functional>
#include <memory>

namespace moxui::backend {

class TaskQueue;

// Where background jobs run: the display backend's worker threads (WorkerPool), or the UI
// thread itself on the loop's next turn (InlineExecutor), for a backend whose tests want one
// thread and a known order.
class BackgroundExecutor {
public:
    using Job = std::function<void()>;
    // Whether the executor's owner waits for the job when it goes: cleanup is waited for, any
    // other job is leavable (see WorkerPool).
    enum class Wait { kWaitedFor, kLeavable };

    virtual ~BackgroundExecutor() = default;
    // Any thread. A job that throws ends only itself.
    virtual void Execute(Job job, Wait wait) = 0;
    // Whether jobs run on the UI thread, between its events: waiting there for one to end is
    // waiting for nothing.
    virtual bool RunsOnUiThread() const { return false; }
};

// Runs each job on the UI thread, as a task of `queue` (posted, so never inside the call that
// gives it: what a job posts in turn runs on the turn after). Cleanup still waiting when the
// executor goes runs then, on the thread that destroys it, so a project nobody took is closed;
// any other job not run by then is dropped, as a backend's workers drop one not started.
class InlineExecutor : public BackgroundExecutor {
public:
    explicit InlineExecutor(std::shared_ptr<TaskQueue> queue);
    ~InlineExecutor() override;
    InlineExecutor(const InlineExecutor&) = delete;
    InlineExecutor& operator=(const InlineExecutor&) = delete;

    void Execute(Job job, Wait wait) override;
    bool RunsOnUiThread() const override { return true; }

private:
    struct Cleanup;

    std::weak_ptr<TaskQueue> queue;    // the backend's
    std::shared_ptr<Cleanup> cleanup;  // given and not run yet; shared with the queue's tasks
};

}  // namespace moxui::backend
