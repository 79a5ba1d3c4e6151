#include "moxui/backend/WorkerPool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace moxui::backend {

struct WorkerPool::State {
    struct Entry {
        Job job;
        bool leavable = false;
    };

    std::mutex mutex;                  // guards everything below
    std::condition_variable wake;      // a job was given, or the pool stops
    std::condition_variable finished;  // a job that must be waited for has ended
    std::deque<Entry> jobs;
    bool stopping = false;
    std::size_t runningToWaitFor = 0;
    std::vector<bool> runningLeavable;  // per thread
};

WorkerPool::WorkerPool(std::size_t threadCount) : state(std::make_shared<State>()) {
    state->runningLeavable.assign(threadCount, false);
    threads.reserve(threadCount);
    for (std::size_t i = 0; i < threadCount; ++i) {
        threads.emplace_back([shared = state, i] { Serve(shared, i); });
    }
}

WorkerPool::~WorkerPool() {
    std::deque<State::Entry> left;
    {
        std::lock_guard lock(state->mutex);
        state->stopping = true;
        left = std::exchange(state->jobs, {});
    }
    state->wake.notify_all();
    // The jobs nobody started: those to wait for run here, so that no leavable job a thread is
    // busy with holds them up; the others go unstarted.
    for (State::Entry& entry : left) {
        if (!entry.leavable) {
            try {
                entry.job();
            } catch (...) {
                // As on a worker: the job reports its own failures.
            }
        }
    }
    left.clear();
    std::unique_lock lock(state->mutex);
    state->finished.wait(lock, [&] { return state->runningToWaitFor == 0; });
    // Every thread is now idle, on its way out, or busy with a job it may finish alone.
    std::vector<bool> leave = state->runningLeavable;
    lock.unlock();
    for (std::size_t i = 0; i < threads.size(); ++i) {
        if (leave[i]) {
            threads[i].detach();
        } else {
            threads[i].join();
        }
    }
}

void WorkerPool::Run(Job job) {
    {
        std::lock_guard lock(state->mutex);
        state->jobs.push_back({std::move(job), false});
    }
    state->wake.notify_one();
}

void WorkerPool::RunLeavable(Job job) {
    {
        std::lock_guard lock(state->mutex);
        state->jobs.push_back({std::move(job), true});
    }
    state->wake.notify_one();
}

void WorkerPool::Serve(const std::shared_ptr<State>& state, std::size_t index) {
    for (;;) {
        State::Entry entry;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->jobs.empty(); });
            if (state->jobs.empty()) {
                return;  // stopping, and every job has been taken
            }
            entry = std::move(state->jobs.front());
            state->jobs.pop_front();
            if (entry.leavable) {
                state->runningLeavable[index] = true;
            } else {
                ++state->runningToWaitFor;
            }
        }
        try {
            entry.job();
        } catch (...) {
            // A job reports its own failures through its result; nothing may escape a thread.
        }
        // What the job holds goes before the pool may count it as done.
        entry.job = nullptr;
        {
            std::lock_guard lock(state->mutex);
            if (entry.leavable) {
                state->runningLeavable[index] = false;
            } else {
                --state->runningToWaitFor;
            }
        }
        state->finished.notify_all();
    }
}

}  // namespace moxui::backend
