#include "import/DialogDoubleClickCallback.h"

#include "dialogs/TesselImportDialog.h"

namespace tesselui {

DialogDoubleClickCallback::~DialogDoubleClickCallback() = default;

void DialogDoubleClickCallback::operator()() {
    // Virtual: a derived dialog's own OK handling runs.
    dialog->DefaultCloseOk();
}

}  // namespace tesselui
