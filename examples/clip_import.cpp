// Imports sources named by clip data, the XML another application of the suite puts on the
// clipboard or into a drag-and-drop payload. No dialog: each project named there is opened on
// its link server, the sources are looked up, and the host's callback gets one import per
// project.
//
//   clip_import PROJECT_FILE SOURCE_ID...
#include <moxcore/utility/UnicodeString.h>
#include <tessel/BuiltInServers.h>
#include <tesselui/ClipDataImport.h>
#include <tesselui/Diagnostics.h>
#include <tesselui/ImportTypes.h>

#include <iostream>
#include <string>

namespace {

// The host's side of an import: the library calls Import once per project. Its arguments are
// the library's temporaries, so copy what you keep.
class PrintingImport : public tesselui::TesselImportFunc {
public:
    void Import(tessel::Server& server, moxcore::filesupport::File& projectFile,
                tesselui::SourceSelection& selection) override {
        std::cout << "import from " << moxcore::utility::UTF16to8(server.GetServerName()) << ": "
                  << moxcore::utility::UTF16to8(projectFile.GetPath()) << '\n';
        for (const auto& [id, name] : selection) {
            std::cout << "  " << id.ToString() << ' ' << moxcore::utility::UTF16to8(name) << '\n';
        }
        ++imports;
    }
    int imports = 0;
};

// Text for an XML element, with the three characters that need it escaped.
std::string Escaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: clip_import PROJECT_FILE SOURCE_ID...\n";
        return 2;
    }
    // The clip data format: one Source element per source, naming its project and identifier.
    std::string clip = "<TesselClip>";
    for (int i = 2; i < argc; ++i) {
        clip += "<Source><ProjectPath>" + Escaped(argv[1]) + "</ProjectPath><ID>" +
                Escaped(argv[i]) + "</ID></Source>";
    }
    clip += "</TesselClip>";

    // The host's link servers, in the order it prefers them; the number is the host's own.
    tesselui::ServerList servers;
    for (const tessel::Server& server : tessel::GetBuiltInServers()) {
        servers.emplace_back(server, 0);
    }

    // A project that fails shows an alert (on stderr here: this host has no display) and its
    // cause goes to the diagnostics sink, which this host points at stderr; the other projects
    // go on.
    tesselui::StderrDiagnosticsSink diagnostics;
    tesselui::SetDiagnosticsSink(&diagnostics);
    PrintingImport host;
    const bool parsed = tesselui::ParseAndImportTesselClipData(servers, clip, host);
    std::cout << (parsed ? "parsed" : "not parsed") << ", " << host.imports << " import(s)\n";
    return parsed && host.imports > 0 ? 0 : 1;
}
