/*
 * Holds the steps before and after a source dialog's run, so that modal and modeless runs behave
 * alike: RunSourceDialog puts them around RunModal, while a DialogSession calls the first on
 * opening and the second once the dialog has closed.
 */
#include "import/DialogRun.h"

#include <memory>

#include "dialogs/WindowPlacement.h"
#include "moxui/render/ThemeChoice.h"
#include "tesselui/DialogDoubleClickCallback.h"
#include "tesselui/TesselImportDialog.h"
#include "tesselui/TesselTrackView.h"

namespace tesselui {

void PlaceOverHost(TesselImportDialog& dialog, moxui::ui::UI_Node* parent) {
    if (!dialog.WasPlacedFromSettings()) {
        PlaceOverOwner(dialog, parent, CurrentScreens());
    }
}

void PrepareSourceDialog(TesselImportDialog& dialog) {
    // The theme is read as the dialog opens, so a dialog follows a desktop changed meanwhile.
    dialog.UI_SetPalette(moxui::render::ResolveProcessPalette());
    std::unique_ptr<DoubleClickCallback> handler =
        std::make_unique<DialogDoubleClickCallback>(&dialog);
    dialog.GetTesselTrackView()->SetDoubleClickHandler(handler);
}

bool FinishSourceDialog(TesselImportDialog& dialog) {
    dialog.SaveSettings();
    // Any response other than 1, not just that of Cancel, counts as not confirmed.
    return dialog.GetResponse() == 1;
}

bool RunSourceDialog(TesselImportDialog& dialog) {
    PrepareSourceDialog(dialog);
    dialog.RunModal();
    return FinishSourceDialog(dialog);
}

}  // namespace tesselui
