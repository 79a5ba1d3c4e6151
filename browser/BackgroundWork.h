#pragma once

#include <functional>
#include <memory>

namespace moxui::backend {
class TaskQueue;
class WorkerPool;
}  // namespace moxui::backend

namespace tesselui {

// Where the source tree's slow link-service work runs: the current display backend's workers,
// with results posted to its modal loop. Without a current backend there is no loop to come
// back to, and the work runs at once on the calling thread.
class BackgroundWork {
public:
    // UI thread: the current backend's, if any.
    static BackgroundWork Current();

    bool IsAvailable() const { return workers != nullptr; }
    // Runs `job` on a worker; then `done` on the UI thread, unless the backend has gone by then.
    // The work counts as pending until `done` has run (or been dropped). When the backend goes
    // first, the job is not waited for (see WorkerPool::RunLeavable): it must hold what it uses.
    void Run(std::function<void()> job, std::function<void()> done) const;
    // Runs `job` on a worker, with nothing to come back: cleanup (closing a late project) that
    // the backend lets finish before it goes.
    void RunDetached(std::function<void()> job) const;
    // The same for work that only readies something ahead (a server's search index): never
    // waited for, dropped when the backend goes before it starts.
    void RunAhead(std::function<void()> job) const;
    // Sends a task to the UI thread; it is dropped when the backend has gone by then.
    using Poster = std::function<void(std::function<void()>)>;
    // Runs `job` on a worker, handing it a Poster so that it can send results back as it goes.
    // The work counts as pending until the job has returned and every task it sent has run.
    // Without a backend the job runs at once and each task as it is sent. Not waited for when
    // the backend goes, as Run.
    void RunPosting(std::function<void(const Poster&)> job) const;

private:
    std::shared_ptr<moxui::backend::TaskQueue> queue;
    moxui::backend::WorkerPool* workers = nullptr;  // the backend's; valid on the UI thread
};

}  // namespace tesselui
