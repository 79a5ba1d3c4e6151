#include "moxui/backend/DisplayBackend.h"

#include <atomic>

#include "moxui/backend/TaskQueue.h"
#include "moxui/backend/WorkerPool.h"

namespace moxui::backend {

namespace {

// The process's current backend, the one piece of global state the toolkit keeps.
std::atomic<DisplayBackend*> currentBackend{nullptr};

// Enough that a slow open does not hold up a folder listing or another project's open.
constexpr std::size_t kWorkerThreads = 3;

}  // namespace

DisplayBackend::DisplayBackend() : taskQueue(std::make_shared<TaskQueue>()) {}

DisplayBackend::~DisplayBackend() {
    StopWorkers();
    // What the finished jobs posted is dropped here, on the thread that owns the backend.
    taskQueue->SetWakeUp({});
}

WorkerPool& DisplayBackend::GetWorkers() {
    if (!workers) {
        workers = std::make_unique<WorkerPool>(kWorkerThreads);
    }
    return *workers;
}

void DisplayBackend::StopWorkers() {
    workers.reset();
}

DisplayBackend* DisplayBackend::GetCurrent() {
    return currentBackend.load();
}

DisplayBackend* DisplayBackend::SetCurrent(DisplayBackend* backend) {
    return currentBackend.exchange(backend);
}

std::u16string DisplayBackend::GetClipboardText() const {
    return clipboard;
}

void DisplayBackend::SetClipboardText(const std::u16string& text) {
    clipboard = text;
}

std::u16string DisplayBackend::GetPrimarySelectionText() const {
    return primarySelection;
}

void DisplayBackend::SetPrimarySelectionText(const std::u16string& text) {
    primarySelection = text;
}

}  // namespace moxui::backend
