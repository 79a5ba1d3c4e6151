#include "moxui/backend/WorkerPool.h"

#include <pthread.h>

#include <algorithm>
#include <utility>

namespace moxui::backend {

WorkerPool::WorkerPool(std::size_t threadCount)
    : maxThreads(std::max<std::size_t>(threadCount, 1)) {}

WorkerPool::~WorkerPool() {
    std::vector<std::thread> all;
    {
        std::unique_lock lock(mutex);
        // A job may give another one as it ends; the thread that ran it takes it before it
        // ends, so once none serves, the queue is empty for good.
        allEnded.wait(lock, [&] { return serving == 0; });
        all = std::move(threads);
    }
    for (std::thread& thread : all) {
        thread.join();
    }
}

void WorkerPool::Run(Job job) {
    JoinEnded();
    std::lock_guard lock(mutex);
    jobs.push_back(std::move(job));
    // Threads between two jobs take waiting ones before they end; a new thread starts only for
    // a job none of them will take, up to the limit.
    if (serving < maxThreads && jobs.size() > serving - running) {
        ++serving;
        try {
            threads.emplace_back([this] { Serve(); });
            // Named here, before Run returns, so nobody sees it under its creator's name.
            pthread_setname_np(threads.back().native_handle(), kThreadName);
        } catch (...) {
            --serving;
            jobs.pop_back();
            throw;
        }
    }
}

std::size_t WorkerPool::CountThreads() const {
    std::lock_guard lock(mutex);
    return serving;
}

void WorkerPool::JoinEnded() {
    std::vector<std::thread> finished;
    {
        std::lock_guard lock(mutex);
        if (ended.empty()) {
            return;
        }
        for (auto it = threads.begin(); it != threads.end();) {
            if (std::find(ended.begin(), ended.end(), it->get_id()) != ended.end()) {
                finished.push_back(std::move(*it));
                it = threads.erase(it);
            } else {
                ++it;
            }
        }
        ended.clear();
    }
    for (std::thread& thread : finished) {
        thread.join();  // it has left Serve: this only waits for it to return
    }
}

void WorkerPool::Serve() {
    for (;;) {
        Job job;
        {
            std::lock_guard lock(mutex);
            if (jobs.empty()) {
                --serving;
                ended.push_back(std::this_thread::get_id());
                if (serving == 0) {
                    allEnded.notify_all();
                }
                return;
            }
            job = std::move(jobs.front());
            jobs.pop_front();
            ++running;
        }
        try {
            job();
        } catch (...) {
            // A job reports its own failures through its result; nothing may escape a thread.
        }
        job = nullptr;  // what the job holds goes on this thread, before it looks for more
        std::lock_guard lock(mutex);
        --running;
    }
}

}  // namespace moxui::backend
