#include "ImportRecord.h"

#include <moxcore/utility/UnicodeString.h>
#include <tessel/LinkError.h>

namespace examplehost {

using moxcore::utility::UTF16to8;

ImportRecord MakeImportRecord(const tessel::Server& server,
                              const moxcore::filesupport::File& projectFile,
                              const tesselui::SourceSelection& selection) {
    ImportRecord record;
    if (server.HasBackend()) {
        try {
            record.server = UTF16to8(server.GetServerName());
        } catch (const tessel::LinkError&) {
            // A server that has gone keeps no name: the line says null.
        }
    }
    // A name the file system holds as bytes that are not UTF-8 shows as U+FFFD in the text.
    record.project = UTF16to8(moxcore::utility::DisplayText(projectFile.GetPath()));
    for (const auto& [id, name] : selection) {
        record.sources.push_back({id.ToString(), UTF16to8(name)});
    }
    return record;
}

void SinkImportFunc::Import(tessel::Server& server, moxcore::filesupport::File& projectFile,
                            tesselui::SourceSelection& selection) {
    sink(MakeImportRecord(server, projectFile, selection));
}

}  // namespace examplehost
