#include "moxui/backend/DisplayBackend.h"

#include <atomic>

namespace moxui::backend {

namespace {

// The process's current backend, the one piece of global state the toolkit keeps.
std::atomic<DisplayBackend*> currentBackend{nullptr};

}  // namespace

DisplayBackend* DisplayBackend::GetCurrent() {
    return currentBackend.load();
}

DisplayBackend* DisplayBackend::SetCurrent(DisplayBackend* backend) {
    return currentBackend.exchange(backend);
}

}  // namespace moxui::backend
