#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "moxui/backend/BackgroundExecutor.h"
#include "moxui/backend/TaskQueue.h"

namespace moxui::backend {

namespace {

void RunCatching(const BackgroundExecutor::Job& job) {
    try {
        job();
    } catch (...) {
        // As on a worker: a job reports its own failures through its result.
    }
}

}  // namespace

// The cleanup jobs given and not run yet, each run once: by the queue, or by the executor's
// end when the queue never ran it.
struct InlineExecutor::Cleanup {
    std::mutex mutex;  // guards jobs
    std::vector<std::shared_ptr<Job>> jobs;

    void Run(const std::shared_ptr<Job>& job) {
        {
            std::lock_guard lock(mutex);
            const auto found = std::find(jobs.begin(), jobs.end(), job);
            if (found == jobs.end()) {
                return;  // run already
            }
            jobs.erase(found);
        }
        RunCatching(*job);
    }
    std::vector<std::shared_ptr<Job>> TakeAll() {
        std::lock_guard lock(mutex);
        return std::exchange(jobs, {});
    }
};

InlineExecutor::InlineExecutor(std::shared_ptr<TaskQueue> taskQueue)
    : queue(taskQueue), cleanup(std::make_shared<Cleanup>()) {}

InlineExecutor::~InlineExecutor() {
    // Cleanup may give more cleanup (a discard that closes a project): run until none is left.
    for (auto left = cleanup->TakeAll(); !left.empty(); left = cleanup->TakeAll()) {
        for (const std::shared_ptr<Job>& job : left) {
            RunCatching(*job);
        }
    }
}

void InlineExecutor::Execute(Job job, Wait wait) {
    const std::shared_ptr<TaskQueue> target = queue.lock();
    if (wait == Wait::kLeavable) {
        if (target) {
            target->Post([job = std::move(job)] { RunCatching(job); });
        }
        return;
    }
    auto given = std::make_shared<Job>(std::move(job));
    {
        std::lock_guard lock(cleanup->mutex);
        cleanup->jobs.push_back(given);
    }
    if (target) {
        target->Post([list = std::weak_ptr<Cleanup>(cleanup), given] {
            if (const std::shared_ptr<Cleanup> held = list.lock()) {
                held->Run(given);
            }
        });
    }
}

}  // namespace moxui::backend
