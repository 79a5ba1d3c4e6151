/*
 * Delays an action with a single timer on the display backend's task queue: arming cancels the
 * previous timer and sets another, and the task reaches its object through a link that the
 * destructor cuts.
 */
#include "browser/KeyboardRest.h"

#include <utility>

#include "moxui/backend/DisplayBackend.h"
#include "moxui/backend/TaskQueue.h"

namespace tesselui {

KeyboardRest::~KeyboardRest() {
    link->Cut();
    Cancel();
}

void KeyboardRest::Arm(std::function<void()> action) {
    Cancel();
    moxui::backend::DisplayBackend* backend = moxui::backend::DisplayBackend::GetCurrent();
    if (backend == nullptr) {
        action();
        return;
    }
    // Kept so that Cancel reaches the queue that holds the timer.
    queue = backend->GetTaskQueue();
    // The token travels with the timer's task: cancelling the timer drops both.
    timer = queue->AddTimer(kDelay,
                            [link = link, action = std::move(action), token = queue->BeginWork()] {
                                if (KeyboardRest* rest = link->Get()) {
                                    // Cleared before the action runs: an Arm made inside it would
                                    // otherwise lose its new timer's id.
                                    rest->timer = 0;
                                    action();
                                }
                            });
}

void KeyboardRest::Cancel() {
    if (timer != 0 && queue) {
        queue->CancelTimer(std::exchange(timer, 0));
    }
    timer = 0;
}

}  // namespace tesselui
