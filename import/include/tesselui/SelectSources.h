#pragma once

#include <cstdint>

#include "tesselui/Export.h"
#include "tesselui/ImportTypes.h"

namespace moxcore::proplist {
class PropList;
}
namespace moxui::ui {
class UI_Node;
}

namespace tesselui {

/// Lets the user choose sources of one known project, served by `linkServer`, in the select
/// dialog shown modally over `parent`. On OK the identifiers of the chosen sources are appended
/// to `sources` (never cleared) and the result is true; otherwise `sources` is untouched. The
/// dialog keeps its window rectangle in `settings` under the key the import dialog uses, so both
/// open where the last one closed. A project the server cannot open shows the link error alert
/// and gives false without showing the dialog.
TESSELUI_API bool SelectSourcesFromProject(const tessel::Server& linkServer, std::int32_t value,
                                           moxui::ui::UI_Node* parent,
                                           const moxcore::filesupport::File& projectFile,
                                           moxcore::proplist::PropList& settings,
                                           SourceIdList& sources);

}  // namespace tesselui
