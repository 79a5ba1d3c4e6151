#include "moxui/backend/DisplayBackend.h"

#include <glib.h>

#include <atomic>
#include <utility>

#include "LoopWait.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/backend/WorkerPool.h"
#include "moxui/ui/UI_Dialog.h"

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

BackgroundExecutor& DisplayBackend::GetExecutor() {
    return GetWorkers();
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

void DisplayBackend::OpenModeless(ui::UI_Dialog& dialog, std::function<void()> closed) {
    RunModal(dialog);
    CallFromLoop(std::move(closed));
}

void DisplayBackend::EndModeless(ui::UI_Dialog&) {}

void DisplayBackend::ShowDetailedAlert(const std::u16string& title, const std::u16string& message,
                                       const std::u16string&) {
    ShowAlert(title, message);
}

void CallFromLoop(std::function<void()> call) {
    GSource* idle = g_idle_source_new();
    g_source_set_callback(
        idle,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(call)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    g_source_attach(idle, ModelessContext());
    g_source_unref(idle);
    ModelessSourcesChanged();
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
