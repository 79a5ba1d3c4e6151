#pragma once

#include <memory>

namespace moxui::backend {
class DisplayBackend;
}

namespace tesselui {

// The one dialog of the library that may run at a time. An entry point that shows a dialog
// takes the slot first; while it is taken (a dialog runs, blocking or not), another entry point
// called meanwhile (from the host's loop, which keeps running under the dialog) opens nothing
// and reports that nothing was chosen. Alerts the running dialog shows need no slot.
class DialogSlot {
public:
    // Takes the slot when it is free; Taken() says whether it did.
    DialogSlot();
    ~DialogSlot();
    DialogSlot(const DialogSlot&) = delete;
    DialogSlot& operator=(const DialogSlot&) = delete;

    bool Taken() const { return taken; }
    // Frees the slot before the end of the object.
    void Release();

    // Whether a dialog of the library runs now.
    static bool IsBusy();

private:
    bool taken = false;
};

// A display backend for an entry point's dialog when the host has made none current: a window
// backend on the display, or, without a display, a headless one (where a dialog nobody
// answers is cancelled at once); why no window could be had goes to the diagnostics sink.
// Null when a backend is current already (the host's, or tessel-host's): that one wins.
std::unique_ptr<moxui::backend::DisplayBackend> MakeBackendIfNone();

}  // namespace tesselui
