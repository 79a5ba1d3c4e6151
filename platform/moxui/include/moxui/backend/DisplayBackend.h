#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "moxcore/geom/Rect.h"

namespace moxui::pictor {
class SupplierInterface;
}
namespace moxui::ui {
class UI_Dialog;
}

namespace moxui::backend {

class BackgroundExecutor;
class TaskQueue;
class WorkerPool;

// A display the toolkit runs its dialogs on.
//
// The process has one current backend (SetCurrent/GetCurrent), one of the process-wide objects
// that docs/architecture.md lists (the toolkit's adapter and data-type registries are others);
// it is not owned: whoever sets it keeps it alive until it is replaced or cleared.
//
// Each backend has a task queue its modal loop runs (posted tasks and timers, see TaskQueue)
// and a pool of worker threads for slow work whose results come back through that queue. The
// destructor lets the workers finish what they were given before anything else goes.
class DisplayBackend {
public:
    DisplayBackend();
    virtual ~DisplayBackend();
    DisplayBackend(const DisplayBackend&) = delete;
    DisplayBackend& operator=(const DisplayBackend&) = delete;

    // The queue is shared so that a job may hold it past the backend's end; what is posted then
    // never runs.
    const std::shared_ptr<TaskQueue>& GetTaskQueue() const { return taskQueue; }
    // UI thread; the pool is made on first use.
    WorkerPool& GetWorkers();
    // UI thread: where background jobs run (BackgroundWork::Current); the workers unless the
    // backend says otherwise.
    virtual BackgroundExecutor& GetExecutor();

    // The screens' rectangles in screen pixels; the first is the main screen.
    virtual std::vector<moxcore::geom::Rect32> GetScreens() const = 0;
    // Runs `dialog` until it is closed; the dialog is already marked open. Returns its response.
    virtual std::int32_t RunModal(ui::UI_Dialog& dialog) = 0;
    // Opens `dialog` (already marked open) and returns at once: the application's loop drives
    // it (GLib's default main context, or the HostLoop's own, see HostLoop). `closed` runs from
    // that loop once the dialog has closed, its window gone. The base runs the dialog modally
    // here (the headless backend's driver answers it) and calls `closed` from the loop after.
    virtual void OpenModeless(ui::UI_Dialog& dialog, std::function<void()> closed);
    // Ends the run of a dialog OpenModeless opened, at once: the dialog is cancelled if still
    // open and its window goes; `closed` is not called. Nothing when it does not run.
    virtual void EndModeless(ui::UI_Dialog& dialog);
    // Shows a caution alert and returns when it is dismissed.
    virtual void ShowAlert(const std::u16string& title, const std::u16string& message) = 0;
    // The same with a details line below the message (the file concerned, say), dimmed. The
    // base shows the alert without it.
    virtual void ShowDetailedAlert(const std::u16string& title, const std::u16string& message,
                                   const std::u16string& details);
    virtual const pictor::SupplierInterface* GetDrawSupplier() const = 0;
    // The clipboard's text, for cut, copy and paste. The base keeps it in the backend (the
    // headless backend's); a backend with a display uses the system clipboard.
    virtual std::u16string GetClipboardText() const;
    virtual void SetClipboardText(const std::u16string& text);
    // The primary selection: the text last selected, which a middle click pastes. The base keeps
    // it in the backend; the window backend uses the display's (X11's PRIMARY, Wayland's
    // primary selection where the compositor offers it).
    virtual std::u16string GetPrimarySelectionText() const;
    virtual void SetPrimarySelectionText(const std::u16string& text);

    static DisplayBackend* GetCurrent();
    // Returns the backend that was current before.
    static DisplayBackend* SetCurrent(DisplayBackend* backend);

protected:
    // Lets the workers finish and joins them; the destructor does it too, but a backend whose
    // wake-up needs its display calls it before closing the display.
    void StopWorkers();

private:
    std::u16string clipboard;
    std::u16string primarySelection;
    std::shared_ptr<TaskQueue> taskQueue;
    std::unique_ptr<WorkerPool> workers;
};

// Makes a backend current for a scope and puts the previous one back.
class ScopedDisplayBackend {
public:
    explicit ScopedDisplayBackend(DisplayBackend& backend)
        : previous(DisplayBackend::SetCurrent(&backend)) {}
    ~ScopedDisplayBackend() { DisplayBackend::SetCurrent(previous); }
    ScopedDisplayBackend(const ScopedDisplayBackend&) = delete;
    ScopedDisplayBackend& operator=(const ScopedDisplayBackend&) = delete;

private:
    DisplayBackend* previous;
};

}  // namespace moxui::backend
