#include "import/DialogRun.h"

#include <memory>

#include "tesselui/DialogDoubleClickCallback.h"
#include "tesselui/TesselImportDialog.h"
#include "tesselui/TesselTrackView.h"

namespace tesselui {

bool RunSourceDialog(TesselImportDialog& dialog) {
    std::unique_ptr<DoubleClickCallback> handler =
        std::make_unique<DialogDoubleClickCallback>(&dialog);
    dialog.GetTesselTrackView()->SetDoubleClickHandler(handler);
    dialog.RunModal();
    dialog.SaveSettings();
    return dialog.GetResponse() == 1;
}

}  // namespace tesselui
