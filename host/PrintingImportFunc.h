/*
 * Prints an import during the library's call and keeps nothing from it afterwards.
 */
#pragma once

#include "JsonLines.h"
#include "tesselui/ImportTypes.h"

namespace tesselhost {

// The host's import callback: prints each import the library delivers as one "import" line.
class PrintingImportFunc : public tesselui::TesselImportFunc {
public:
    explicit PrintingImportFunc(JsonLines& lines) : lines(lines) {}

    void Import(tessel::Server& server, moxcore::filesupport::File& projectFile,
                tesselui::SourceSelection& selection) override {
        nlohmann::ordered_json line = {{"event", "import"},
                                       {"server", JsonLines::ServerName(server)},
                                       {"project", JsonLines::Path(projectFile)},
                                       {"sources", JsonLines::Sources(selection)}};
        // Runs over the finished line to add "projectBytes" when the path's text cannot show its
        // exact bytes; otherwise the line is unchanged.
        JsonLines::PutPath(line, "project", projectFile);
        lines.Write(line);
    }

private:
    // Borrowed from the creator, and must outlive this object.
    JsonLines& lines;
};

}  // namespace tesselhost
