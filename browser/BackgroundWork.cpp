/*
 * Runs jobs on the display backend's workers and brings their results back through its task queue,
 * or runs them at once on the calling thread when there is no backend. Each queued job holds a
 * token from BeginWork, which keeps the work counted as pending.
 */
#include "browser/BackgroundWork.h"

#include <utility>

#include "moxui/backend/DisplayBackend.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/backend/WorkerPool.h"

namespace tesselui {

// Queue and workers are set together or not at all, which is why IsAvailable can test the workers
// alone before the queue is used.
BackgroundWork BackgroundWork::Current() {
    BackgroundWork work;
    if (moxui::backend::DisplayBackend* backend = moxui::backend::DisplayBackend::GetCurrent()) {
        work.queue = backend->GetTaskQueue();
        work.workers = &backend->GetWorkers();
    }
    return work;
}

void BackgroundWork::Run(std::function<void()> job, std::function<void()> done) const {
    if (!IsAvailable()) {
        job();
        done();
        return;
    }
    // The token is taken here, on the calling thread, so the work is pending before a worker picks
    // it up. The lambda is mutable so that `done` and the token can be moved on into the posted
    // task.
    workers->RunLeavable([job = std::move(job), done = std::move(done), queue = queue,
                          token = queue->BeginWork()]() mutable {
        job();
        // The token goes with the task: the work stays pending until `done` has run.
        queue->Post([done = std::move(done), token = std::move(token)] { done(); });
    });
}

void BackgroundWork::RunDetached(std::function<void()> job) const {
    if (!IsAvailable()) {
        job();
        return;
    }
    workers->Run([job = std::move(job), token = queue->BeginWork()] { job(); });
}

void BackgroundWork::RunAhead(std::function<void()> job) const {
    if (!IsAvailable()) {
        job();
        return;
    }
    workers->RunLeavable([job = std::move(job), token = queue->BeginWork()] { job(); });
}

void BackgroundWork::RunPosting(std::function<void(const Poster&)> job) const {
    if (!IsAvailable()) {
        job([](std::function<void()> task) { task(); });
        return;
    }
    // The Poster refers to this lambda's own queue and token, so the job may use it only until it
    // returns. The token is copied into each task, not moved, since more tasks may follow.
    workers->RunLeavable([job = std::move(job), queue = queue, token = queue->BeginWork()] {
        // Each task carries the token too: the work stays pending until the last has run.
        const Poster post = [&queue, &token](std::function<void()> task) {
            queue->Post([task = std::move(task), token] { task(); });
        };
        job(post);
    });
}

}  // namespace tesselui
