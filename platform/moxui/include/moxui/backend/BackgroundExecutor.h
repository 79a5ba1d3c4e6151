#pragma once

#include <functional>

namespace moxui::backend {

// Where background jobs run: the display backend's worker threads (WorkerPool), or the calling
// thread at once (InlineExecutor), for a caller with no loop to come back to.
class BackgroundExecutor {
public:
    using Job = std::function<void()>;
    // Whether the executor's owner waits for the job when it goes: cleanup is waited for, any
    // other job is leavable (see WorkerPool).
    enum class Wait { kWaitedFor, kLeavable };

    virtual ~BackgroundExecutor() = default;
    // Any thread. A job that throws ends only itself.
    virtual void Execute(Job job, Wait wait) = 0;
};

// Runs each job at once, on the thread that gives it.
class InlineExecutor : public BackgroundExecutor {
public:
    void Execute(Job job, Wait wait) override;
};

}  // namespace moxui::backend
