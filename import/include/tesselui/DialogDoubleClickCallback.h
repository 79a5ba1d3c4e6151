#pragma once

#include "tesselui/DoubleClickCallback.h"
#include "tesselui/Export.h"

namespace tesselui {

class TesselImportDialog;

/// Closes its dialog as the OK button does when a source row is double-clicked. Made for one
/// dialog run and handed to that dialog's source tree, which owns it; the tree lives inside the
/// dialog, so the callback never outlives it.
class TESSELUI_API DialogDoubleClickCallback : public DoubleClickCallback {
public:
    /// A callback that closes `closedDialog` (not owned).
    explicit DialogDoubleClickCallback(TesselImportDialog* closedDialog) : dialog(closedDialog) {}
    ~DialogDoubleClickCallback() override;

    /// Calls the dialog's DefaultCloseOk, as the OK button does.
    void operator()() override;

private:
    TesselImportDialog* dialog;  ///< not owned
};

}  // namespace tesselui
