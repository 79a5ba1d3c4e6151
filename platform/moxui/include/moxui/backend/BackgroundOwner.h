#pragma once

#include <memory>

namespace moxui::backend {

// What a UI object that starts background work holds (a member), so that the work's results
// reach it only while it lives: once it is destroyed, whatever of its work comes back to the UI
// thread is dropped unrun. Background threads carry the owner's mark but never read it; it is
// read and cut on the UI thread only.
class BackgroundOwner {
public:
    BackgroundOwner() : alive(std::make_shared<bool>(true)) {}
    ~BackgroundOwner() { *alive = false; }
    BackgroundOwner(const BackgroundOwner&) = delete;
    BackgroundOwner& operator=(const BackgroundOwner&) = delete;

    // The mark completions check; true until the owner goes.
    using Mark = std::shared_ptr<const bool>;
    Mark GetMark() const { return alive; }

private:
    std::shared_ptr<bool> alive;
};

}  // namespace moxui::backend
