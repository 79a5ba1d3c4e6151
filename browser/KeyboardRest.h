#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "browser/UiLink.h"

namespace moxui::backend {
class TaskQueue;
}

namespace tesselui {

// Waits for a walk with the arrow keys to rest before slow work follows the selection: each
// Arm starts the wait again, and the action runs once no key has moved the selection for
// kDelay. The wait counts as pending work of the modal loop, so a driver that waits for idle
// waits for it too. Without a current display backend there is no loop to wait in and the
// action runs at once. UI thread only.
class KeyboardRest {
public:
    static constexpr std::chrono::milliseconds kDelay{250};

    KeyboardRest() = default;
    ~KeyboardRest();
    KeyboardRest(const KeyboardRest&) = delete;
    KeyboardRest& operator=(const KeyboardRest&) = delete;

    // Replaces any action waiting with `action`, to run kDelay from now.
    void Arm(std::function<void()> action);
    // The waiting action is dropped without running.
    void Cancel();
    bool IsWaiting() const { return timer != 0; }

private:
    std::shared_ptr<moxui::backend::TaskQueue> queue;  // the loop the timer is set on
    std::uint64_t timer = 0;                           // 0 while nothing waits
    std::shared_ptr<UiLink<KeyboardRest>> link = UiLink<KeyboardRest>::Make(this);
};

}  // namespace tesselui
