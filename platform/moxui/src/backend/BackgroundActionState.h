#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "moxui/backend/BackgroundAction.h"
#include "moxui/backend/BackgroundOwner.h"

namespace moxui::backend {

// Shared by the handle, the job on its worker and the completion on its way back.
struct BackgroundAction::State {
    // kWaiting: not started; kRunning: the job runs; kPosted: its completion is on its way;
    // kOver: completed, cancelled or dropped. Only the first comer moves it on.
    enum class Phase { kWaiting, kRunning, kPosted, kOver };

    std::mutex mutex;                 // guards phase, token and deliverNow
    std::condition_variable changed;  // the job posted its completion, or the action ended
    Phase phase = Phase::kWaiting;
    // Once kPosted: runs the completion on the UI thread now, ahead of the queue (see
    // BackgroundAction::CompleteWithin); the queued one then does nothing.
    std::function<void()> deliverNow;
    // The job runs on the UI thread (InlineExecutor): nothing to wait for there.
    bool jobOnUiThread = false;
    std::atomic<bool> cancelled{false};
    // A result of a job cancelled while running is discarded where it runs: the action stays
    // pending until that is done.
    bool discardsLateResult = false;
    std::shared_ptr<void> token;  // the pending work; released once, by whoever ends the action
    BackgroundOwner::Mark owner;  // read on the UI thread only

    // Moves from `from` to `to`; false when another party moved it first.
    bool Move(Phase from, Phase to) {
        std::lock_guard lock(mutex);
        if (phase != from) {
            return false;
        }
        phase = to;
        return true;
    }
    // kRunning to kPosted, with the completion's early runner; false when cancelled first.
    bool Post(std::function<void()> runNow) {
        {
            std::lock_guard lock(mutex);
            if (phase != Phase::kRunning) {
                return false;
            }
            phase = Phase::kPosted;
            deliverNow = std::move(runNow);
        }
        changed.notify_all();
        return true;
    }
    // Ends the action: no longer pending. Returns the token so that it goes outside the lock.
    std::shared_ptr<void> End() {
        std::shared_ptr<void> released;
        {
            std::lock_guard lock(mutex);
            phase = Phase::kOver;
            deliverNow = nullptr;
            released = std::move(token);
        }
        changed.notify_all();
        return released;
    }
};

}  // namespace moxui::backend
