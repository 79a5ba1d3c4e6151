#pragma once

#include "tesselui/Export.h"
#include "tesselui/ImportTypes.h"

namespace moxcore::proplist {
class PropList;
}
namespace moxui::ui {
class UI_Node;
}

namespace tesselui {

// The interactive import: runs the import dialog modally over `parent` (required; the dialog
// takes its drawing supplier from it) and hands back what the user confirmed. `settings` may
// be null: the dialog then neither restores nor saves its folder state and window rectangle.

/// Project form. True when the user confirmed; then `server`, `project` (open: the caller
/// closes it through `server`) and `selection` (the chosen sources appended) hold the choice.
/// Cancel writes nothing. A link-service error while the dialog is built shows the link error
/// alert and gives false.
TESSELUI_API bool ImportTesselSource(ServerList& servers, moxui::ui::UI_Node* parent,
                                     moxcore::proplist::PropList* settings, tessel::Server& server,
                                     tessel::Project& project, SourceSelection& selection);

/// File form: as the project form, with the project's file instead of the open project, which
/// is closed again before the call returns.
TESSELUI_API bool ImportTesselSource(ServerList& servers, moxui::ui::UI_Node* parent,
                                     moxcore::proplist::PropList* settings, tessel::Server& server,
                                     moxcore::filesupport::File& projectFile,
                                     SourceSelection& selection);

/// Callback form: a confirmed choice goes to `importFunc.Import`, once. Note the place of
/// `settings`, after the callback.
TESSELUI_API void ImportTesselSource(ServerList& servers, moxui::ui::UI_Node* parent,
                                     TesselImportFunc& importFunc,
                                     moxcore::proplist::PropList* settings);

}  // namespace tesselui
