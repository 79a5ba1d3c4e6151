#pragma once

namespace moxui::ui {
class UI_Node;
}

namespace tesselui {

class TesselImportDialog;

// Where an entry point's dialog opens when no saved rectangle placed it: over the host's own
// window (a HostWindow) or with no parent it is centred (see PlaceOverOwner); under a window of
// the toolkit's own it stays where its layout put it. Call after DoInitialSizing.
void PlaceOverHost(TesselImportDialog& dialog, moxui::ui::UI_Node* parent);

// The parts of a dialog run that the interactive entry points share, once the dialog is built
// and sized. Before the run a double-click on a source is made to close it as OK does; after
// it its settings are saved whatever the outcome, and the result is true when it was closed
// with OK. RunSourceDialog does both around a modal run.
void PrepareSourceDialog(TesselImportDialog& dialog);
bool FinishSourceDialog(TesselImportDialog& dialog);
bool RunSourceDialog(TesselImportDialog& dialog);

}  // namespace tesselui
