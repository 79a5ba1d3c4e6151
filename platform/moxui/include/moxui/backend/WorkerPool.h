#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "moxui/backend/BackgroundExecutor.h"

namespace moxui::backend {

// A few threads for work that must not hold up the UI thread (reading a project, listing a
// folder). Jobs start in the order they were given, on whichever thread is free; results go
// back to the UI thread through a TaskQueue, never by touching UI objects from a job.
//
// Threads start when jobs come and end as soon as no job waits, so a process that is not
// reading anything has none of them: a dialog leaves no thread behind once its work is done.
// At most `threadCount` run at once.
//
// The destructor lets every job given with Run run to its end: work that was abandoned still
// cleans up after itself (a late project is closed) before the owner goes. A job given with
// RunLeavable is never waited for: one not started yet is dropped, and a thread still running
// one when the pool goes is left to finish it on its own, so that a server that hangs, or a
// long piece of work nobody wants any more, never holds up the exit.
class WorkerPool : public BackgroundExecutor {
public:
    // The name each worker thread carries (what /proc/self/task/N/comm shows).
    static constexpr const char* kThreadName = "moxui-worker";

    explicit WorkerPool(std::size_t threadCount);
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Any thread, jobs included. A job that throws ends only itself; what it threw is dropped.
    void Run(Job job);
    // The same for a job that may be left behind when the pool goes. It must hold (shared)
    // everything it touches, since it may outlive the pool and its owner.
    void RunLeavable(Job job);
    // Run or RunLeavable, as `wait` says.
    void Execute(Job job, Wait wait) override;

    // How many threads are serving jobs now; for tests and diagnostics.
    std::size_t CountThreads() const;

private:
    struct State;
    void Give(Job job, bool leavable);
    static void Serve(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state;  // shared with the threads, which may outlive the pool
};

}  // namespace moxui::backend
