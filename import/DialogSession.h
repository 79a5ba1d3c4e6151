#pragma once

#include <boost/intrusive_ptr.hpp>
#include <functional>
#include <memory>

#include "import/DialogSlot.h"
#include "moxui/backend/DisplayBackend.h"
#include "moxui/ui/UI_Node.h"

namespace tesselui {

class TesselImportDialog;

// One dialog started by a Start entry point, from its opening until its completion has run:
// what the dialog needs while the host's loop drives it (the slot, the parent, a backend made
// for it when the host had none) and what to do once it closed. Owned by the DialogOperation
// the host holds and by the backend's run of the dialog, whichever lets go last.
class DialogSession : public std::enable_shared_from_this<DialogSession> {
public:
    // `slot` is the library's dialog slot, taken; `ownBackend` the backend made for this
    // dialog (null when the host's is current), made current while the dialog is built.
    DialogSession(std::unique_ptr<DialogSlot> slot,
                  std::unique_ptr<moxui::backend::DisplayBackend> ownBackend,
                  moxui::ui::UI_Node* parent);
    ~DialogSession();
    DialogSession(const DialogSession&) = delete;
    DialogSession& operator=(const DialogSession&) = delete;

    // The backend the dialog runs on: the session's own or the one current.
    moxui::backend::DisplayBackend& GetBackend() const { return *backend; }

    // Opens `dialog` (built and sized) without waiting. `finish` runs from the host's loop
    // once it has closed, with whether it was confirmed, unless the session was dropped.
    void Start(boost::intrusive_ptr<TesselImportDialog> dialog, std::function<void(bool)> finish);
    // Closes the dialog as Cancel does; `finish` follows from the loop.
    void Cancel();
    // Closes the dialog at once and drops `finish`: the operation is gone.
    void Drop();
    bool IsRunning() const { return running; }
    // Keeps `outputs` (what the dialog writes to) until the dialog itself has gone.
    void KeepOutputs(std::shared_ptr<void> outputs) { kept = std::move(outputs); }

private:
    void Closed();

    std::unique_ptr<DialogSlot> slot;
    std::unique_ptr<moxui::backend::DisplayBackend> ownBackend;
    moxui::backend::DisplayBackend* backend;
    boost::intrusive_ptr<moxui::ui::UI_Node> parent;  // kept while its dialog runs
    boost::intrusive_ptr<TesselImportDialog> dialog;
    std::function<void(bool)> finish;
    std::shared_ptr<void> kept;
    bool running = false;
};

}  // namespace tesselui
