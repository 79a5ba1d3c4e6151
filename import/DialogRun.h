#pragma once

namespace tesselui {

class TesselImportDialog;

// The part of a dialog run that both interactive entry points share, once the dialog is built
// and sized: a double-click on a source closes it as OK does, it runs modally, its settings
// are saved whatever the outcome. True when it was closed with OK.
bool RunSourceDialog(TesselImportDialog& dialog);

}  // namespace tesselui
