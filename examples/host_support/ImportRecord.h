#pragma once

#include <tesselui/ImportTypes.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace examplehost {

// One import the library delivered, in the texts a host prints: UTF-8 throughout, the source
// identifiers in the Guid text form.
struct ImportRecord {
    struct Source {
        std::string id;
        std::string name;
    };
    // Empty for a server that has no name to give (a default-constructed one).
    std::optional<std::string> server;
    std::string project;
    std::vector<Source> sources;
};

using ImportSink = std::function<void(const ImportRecord&)>;

// Copies what the library hands the host: its arguments are temporaries.
ImportRecord MakeImportRecord(const tessel::Server& server,
                              const moxcore::filesupport::File& projectFile,
                              const tesselui::SourceSelection& selection);

// The callback the library calls with each import; it passes a copy on to `sink`.
class SinkImportFunc : public tesselui::TesselImportFunc {
public:
    explicit SinkImportFunc(ImportSink importSink) : sink(std::move(importSink)) {}
    void Import(tessel::Server& server, moxcore::filesupport::File& projectFile,
                tesselui::SourceSelection& selection) override;

private:
    ImportSink sink;
};

}  // namespace examplehost
