#pragma once

namespace tesselui {

class TesselImportDialog;

// The parts of a dialog run that the interactive entry points share, once the dialog is built
// and sized. Before the run a double-click on a source is made to close it as OK does; after
// it its settings are saved whatever the outcome, and the result is true when it was closed
// with OK. RunSourceDialog does both around a modal run.
void PrepareSourceDialog(TesselImportDialog& dialog);
bool FinishSourceDialog(TesselImportDialog& dialog);
bool RunSourceDialog(TesselImportDialog& dialog);

}  // namespace tesselui
