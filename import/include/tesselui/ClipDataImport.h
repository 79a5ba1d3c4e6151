#pragma once

#include <string>

#include "tesselui/Export.h"
#include "tesselui/ImportTypes.h"

namespace tesselui {

/// Imports the sources that a clip data document names, without any dialog. The document is XML
/// (UTF-8 unless its declaration says otherwise) with "Source" elements, each naming a project
/// file in "ProjectPath" and a source identifier in "ID". Each project is resolved to its server
/// (FindServerForProject), opened, its sources looked up, and handed to importFunc.Import, one
/// call per project, in the order of the project path texts; the project is closed again before
/// the next one.
///
/// A failure within one project shows an alert and skips that project only. The result is true
/// when the whole document parsed; false for a document that did not (malformed, truncated, with
/// entity declarations, too deep or too large), whatever imports were delivered before that, and
/// for any other failure outside the per-project steps. Nothing outside the document is read.
TESSELUI_API bool ParseAndImportTesselClipData(ServerList& servers, const std::string& clipData,
                                               TesselImportFunc& importFunc);

}  // namespace tesselui
