#include "moxui/backend/WorkerPool.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace moxui::backend {

struct WorkerPool::State {
    struct Entry {
        Job job;
        bool leavable = false;
    };

    explicit State(std::size_t limit) : maxThreads(std::max<std::size_t>(limit, 1)) {}

    const std::size_t maxThreads;
    std::mutex mutex;                  // guards everything below
    std::condition_variable finished;  // a job that must be waited for ended, or one was given
    std::deque<Entry> jobs;
    std::size_t serving = 0;           // threads taking jobs, not yet ended
    std::size_t running = 0;           // of those, the ones running a job now
    std::size_t runningToWaitFor = 0;  // of those, the ones running a job given with Run
};

WorkerPool::WorkerPool(std::size_t threadCount) : state(std::make_shared<State>(threadCount)) {}

WorkerPool::~WorkerPool() {
    // The jobs nobody started: those to wait for run here, so that no leavable job a thread is
    // busy with holds them up; the others go unstarted. A job may give another as it ends, so
    // this goes on until no job to wait for runs or waits.
    std::unique_lock lock(state->mutex);
    for (;;) {
        std::deque<State::Entry> left = std::exchange(state->jobs, {});
        if (left.empty()) {
            if (state->runningToWaitFor == 0) {
                break;
            }
            state->finished.wait(lock);
            continue;
        }
        lock.unlock();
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
        lock.lock();
    }
    // Every thread is now on its way out, or busy with a leavable job it finishes alone; each
    // holds the state it needs.
}

void WorkerPool::Run(Job job) {
    Give(std::move(job), false);
}

void WorkerPool::RunLeavable(Job job) {
    Give(std::move(job), true);
}

void WorkerPool::Execute(Job job, Wait wait) {
    Give(std::move(job), wait == Wait::kLeavable);
}

void WorkerPool::Give(Job job, bool leavable) {
    std::lock_guard lock(state->mutex);
    state->jobs.push_back({std::move(job), leavable});
    state->finished.notify_all();
    // Threads between two jobs take waiting ones before they end; a new thread starts only for
    // a job none of them will take, up to the limit.
    if (state->serving < state->maxThreads &&
        state->jobs.size() > state->serving - state->running) {
        ++state->serving;
        try {
            std::thread thread([shared = state] { Serve(shared); });
            // Named here, before Give returns, so nobody sees it under its creator's name.
            pthread_setname_np(thread.native_handle(), kThreadName);
            // It ends by itself once no job waits, holding the state it uses.
            thread.detach();
        } catch (...) {
            --state->serving;
            state->jobs.pop_back();
            throw;
        }
    }
}

std::size_t WorkerPool::CountThreads() const {
    std::lock_guard lock(state->mutex);
    return state->serving;
}

void WorkerPool::Serve(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    while (!state->jobs.empty()) {
        State::Entry entry = std::move(state->jobs.front());
        state->jobs.pop_front();
        ++state->running;
        if (!entry.leavable) {
            ++state->runningToWaitFor;
        }
        lock.unlock();
        try {
            entry.job();
        } catch (...) {
            // A job reports its own failures through its result; nothing may escape a thread.
        }
        // What the job holds goes before the pool may count it as done.
        entry.job = nullptr;
        lock.lock();
        --state->running;
        if (!entry.leavable) {
            --state->runningToWaitFor;
            state->finished.notify_all();
        }
    }
    --state->serving;
}

}  // namespace moxui::backend
