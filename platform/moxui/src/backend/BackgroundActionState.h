#pragma once

#include <atomic>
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

    std::mutex mutex;  // guards phase and token
    Phase phase = Phase::kWaiting;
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
    // Ends the action: no longer pending. Returns the token so that it goes outside the lock.
    std::shared_ptr<void> End() {
        std::lock_guard lock(mutex);
        phase = Phase::kOver;
        return std::move(token);
    }
};

}  // namespace moxui::backend
