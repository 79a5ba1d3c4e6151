#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace moxui::backend {

// A few threads for work that must not hold up the UI thread (reading a project, listing a
// folder). Jobs start in the order they were given, on whichever thread is free; results go
// back to the UI thread through a TaskQueue, never by touching UI objects from a job.
//
// Threads start when jobs come and end as soon as no job waits, so a process that is not
// reading anything has none of them: a dialog leaves no thread behind once its work is done.
// At most `threadCount` run at once.
//
// The destructor lets every job given so far run to its end, then joins the threads: work that
// was abandoned still cleans up after itself (a late project is closed) before the owner goes.
class WorkerPool {
public:
    using Job = std::function<void()>;
    // The name each worker thread carries (what /proc/self/task/N/comm shows).
    static constexpr const char* kThreadName = "moxui-worker";

    explicit WorkerPool(std::size_t threadCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Any thread, jobs included. A job that throws ends only itself; what it threw is dropped.
    void Run(Job job);

    // How many threads are serving jobs now; for tests and diagnostics.
    std::size_t CountThreads() const;

private:
    void Serve();
    // Joins the threads that have ended; call without holding `mutex`.
    void JoinEnded();

    const std::size_t maxThreads;
    mutable std::mutex mutex;  // guards everything below
    std::condition_variable allEnded;
    std::deque<Job> jobs;
    std::size_t serving = 0;             // threads taking jobs, not yet ended
    std::size_t running = 0;             // of those, the ones running a job now
    std::vector<std::thread> threads;    // started, not yet joined
    std::vector<std::thread::id> ended;  // of those, the ones that have left Serve
};

}  // namespace moxui::backend
