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
// The destructor lets every job given so far run to its end, then joins the threads: work that
// was abandoned still cleans up after itself (a late project is closed) before the owner goes.
class WorkerPool {
public:
    using Job = std::function<void()>;

    explicit WorkerPool(std::size_t threadCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Any thread. A job that throws ends only itself; what it threw is dropped.
    void Run(Job job);

private:
    void Serve();

    std::mutex mutex;  // guards jobs and stopping
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    std::vector<std::thread> threads;
};

}  // namespace moxui::backend
