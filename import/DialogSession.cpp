#include "import/DialogSession.h"

#include <utility>

#include "import/DialogRun.h"
#include "moxui/backend/TaskQueue.h"
#include "tesselui/TesselImportDialog.h"

namespace tesselui {

DialogSession::DialogSession(std::unique_ptr<DialogSlot> slot,
                             std::unique_ptr<moxui::backend::DisplayBackend> ownBackend,
                             moxui::ui::UI_Node* parent)
    : slot(std::move(slot)),
      ownBackend(std::move(ownBackend)),
      backend(this->ownBackend ? this->ownBackend.get()
                               : moxui::backend::DisplayBackend::GetCurrent()),
      parent(parent) {}

DialogSession::~DialogSession() {
    Drop();
    // The dialog goes before what it wrote to and the backend it ran on.
    dialog.reset();
    kept.reset();
}

void DialogSession::Start(boost::intrusive_ptr<TesselImportDialog> newDialog,
                          std::function<void(bool)> newFinish) {
    dialog = std::move(newDialog);
    finish = std::move(newFinish);
    running = true;
    PrepareSourceDialog(*dialog);
    // The run holds the session until the dialog has closed; Drop ends the run first.
    std::shared_ptr<DialogSession> self = shared_from_this();
    moxui::backend::ScopedDisplayBackend scope(*backend);
    dialog->OpenModeless([self] { self->Closed(); });
}

void DialogSession::Cancel() {
    if (!running || !dialog || !dialog->IsOpen()) {
        return;
    }
    dialog->DefaultCloseCancel();
    // Wakes the loop that drives the dialog, so it sees the dialog closed.
    backend->GetTaskQueue()->Post([] {});
}

void DialogSession::Drop() {
    if (!running) {
        return;
    }
    running = false;
    finish = nullptr;
    if (dialog) {
        moxui::backend::ScopedDisplayBackend scope(*backend);
        backend->EndModeless(*dialog);
        // Nothing runs it any more: it goes now, and then what it wrote to (a project a
        // confirmed choice opened is closed there).
        dialog.reset();
    }
    kept.reset();
    slot->Release();
}

void DialogSession::Closed() {
    if (!running) {
        return;
    }
    // Held for the call: the completion may destroy the operation that owns the session.
    std::shared_ptr<DialogSession> self = shared_from_this();
    bool confirmed = false;
    {
        moxui::backend::ScopedDisplayBackend scope(*backend);
        confirmed = FinishSourceDialog(*dialog);
        // Its tree lets go of the project it showed as it goes, before the host hears of it.
        dialog.reset();
    }
    running = false;
    slot->Release();
    if (std::function<void(bool)> done = std::move(finish)) {
        done(confirmed);
    }
}

}  // namespace tesselui
