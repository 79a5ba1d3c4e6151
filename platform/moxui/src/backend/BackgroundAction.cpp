#include "moxui/backend/BackgroundAction.h"

#include <functional>
#include <mutex>
#include <utility>

#include "BackgroundActionState.h"

namespace moxui::backend {

BackgroundAction::Cancellation::Cancellation(std::shared_ptr<const State> actionState)
    : state(std::move(actionState)) {}

bool BackgroundAction::Cancellation::IsCancelled() const {
    return state->cancelled.load(std::memory_order_relaxed);
}

const std::atomic<bool>& BackgroundAction::Cancellation::GetFlag() const {
    return state->cancelled;
}

BackgroundAction::BackgroundAction(std::shared_ptr<State> actionState)
    : state(std::move(actionState)) {}

BackgroundAction::~BackgroundAction() {
    Cancel();
}

BackgroundAction::BackgroundAction(BackgroundAction&& other) noexcept
    : state(std::exchange(other.state, nullptr)) {}

BackgroundAction& BackgroundAction::operator=(BackgroundAction&& other) noexcept {
    if (this != &other) {
        Cancel();
        state = std::exchange(other.state, nullptr);
    }
    return *this;
}

void BackgroundAction::Cancel() {
    if (!state) {
        return;
    }
    std::shared_ptr<void> token;
    {
        std::lock_guard lock(state->mutex);
        state->cancelled = true;
        // A result that may still be made, or one on its way, keeps the work pending until it
        // has been discarded (by the worker, or by the completion that finds it cancelled);
        // otherwise nothing of the action is left to wait for.
        const bool resultLeft =
            state->discardsLateResult &&
            (state->phase == State::Phase::kRunning || state->phase == State::Phase::kPosted);
        if (!resultLeft) {
            token = std::move(state->token);
        }
        state->phase = State::Phase::kOver;
    }
    state.reset();
}

bool BackgroundAction::IsPending() const {
    if (!state) {
        return false;
    }
    std::lock_guard lock(state->mutex);
    return state->phase != State::Phase::kOver;
}

bool BackgroundAction::CompleteWithin(std::chrono::milliseconds limit) {
    if (!state) {
        return true;
    }
    std::function<void()> deliver;
    {
        std::unique_lock lock(state->mutex);
        const auto ended = [&] {
            return state->phase == State::Phase::kOver || state->deliverNow != nullptr;
        };
        if (!state->jobOnUiThread) {
            state->changed.wait_for(lock, limit, ended);
        }
        if (state->phase == State::Phase::kPosted) {
            deliver = state->deliverNow;
        }
    }
    if (deliver) {
        deliver();
    }
    return !IsPending();
}

}  // namespace moxui::backend
