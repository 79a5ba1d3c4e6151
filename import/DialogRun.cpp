#include "import/DialogRun.h"

#include <memory>

#include "browser/TesselTrackView.h"
#include "dialogs/TesselImportDialog.h"
#include "import/DialogDoubleClickCallback.h"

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
