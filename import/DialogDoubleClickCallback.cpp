#include "tesselui/DialogDoubleClickCallback.h"

#include "tesselui/TesselImportDialog.h"

namespace tesselui {

DialogDoubleClickCallback::~DialogDoubleClickCallback() = default;

void DialogDoubleClickCallback::operator()() {
    // Virtual: a derived dialog's own OK handling runs.
    dialog->DefaultCloseOk();
}

}  // namespace tesselui
