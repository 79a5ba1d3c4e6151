#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace moxui::backend {

// A few threads for work that must not hold up the UI thread (reading a project, listing a
// folder). Jobs start in the order they were given, on whichever thread is free; results go
// back to the UI thread through a TaskQueue, never by touching UI objects from a job.
//
// The destructor lets every job given with Run run to its end, then joins the threads: work
// that was abandoned still cleans up after itself (a late project is closed) before the owner
// goes. A job given with RunLeavable is never waited for: one not started yet is dropped, and a
// thread still running one when the pool goes is left to finish it on its own, so that a
// server that hangs, or a long piece of work nobody wants any more, never holds up the exit.
class WorkerPool {
public:
    using Job = std::function<void()>;

    explicit WorkerPool(std::size_t threadCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Any thread. A job that throws ends only itself; what it threw is dropped.
    void Run(Job job);
    // The same for a job that may be left behind when the pool goes. It must hold (shared)
    // everything it touches, since it may outlive the pool and its owner.
    void RunLeavable(Job job);

private:
    struct State;
    static void Serve(const std::shared_ptr<State>& state, std::size_t index);

    std::shared_ptr<State> state;  // shared with the threads, which may outlive the pool
    std::vector<std::thread> threads;
};

}  // namespace moxui::backend
