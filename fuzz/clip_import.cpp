// Fuzzes the clip data import against the built-in embedded servers serving the sample projects.
// "@SAMPLES@" in the input stands for the samples folder, so that inputs can name real projects
// wherever the tree lives. After every input no project may be left open.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tessel/BuiltInServers.h"
#include "tesselui/ClipDataImport.h"
#include "tesselui/ImportTypes.h"
#include "vell/uisupport/Alert.h"
#include "vell/uisupport/AlertPresenter.h"

namespace {

class DiscardingPresenter : public vell::uisupport::AlertPresenter {
public:
    void Present(vell::uisupport::AlertKind, const std::u16string&, const std::u16string&,
                 moxui::ui::UI_Node*) override {}
};

// Reads what it is given, so that the selection's contents are really touched.
class ReadingImport : public tesselui::TesselImportFunc {
public:
    void Import(tessel::Server& server, moxcore::filesupport::File& projectFile,
                tesselui::SourceSelection& selection) override {
        units += projectFile.GetPath().size() + (server.HasBackend() ? 1 : 0);
        for (const auto& [guid, name] : selection) {
            units += name.size() + guid.Bytes()[0];
        }
    }
    std::size_t units = 0;
};

struct Harness {
    Harness() {
        vell::uisupport::Alert::SetPresenter(&presenter);
        for (const tessel::Server& server : tessel::GetBuiltInServers()) {
            servers.emplace_back(server, 0);
        }
        CheckSamplesAreServed();
    }

    // A fuzz run that could not reach the sample projects would only ever test the failure
    // paths, so it stops at once instead.
    void CheckSamplesAreServed() {
        class NameCheck : public tesselui::TesselImportFunc {
        public:
            void Import(tessel::Server&, moxcore::filesupport::File&,
                        tesselui::SourceSelection& selection) override {
                found = selection.size() == 1 && selection.front().second == u"Rough Cut";
            }
            bool found = false;
        } check;
        const std::string document =
            "<c><Source><ProjectPath>" TESSEL_SAMPLES_DIR
            "/Edit.vireoproj</ProjectPath><ID>b2000000-0000-4000-8000-000000000001</ID>"
            "</Source></c>";
        if (!tesselui::ParseAndImportTesselClipData(servers, document, check) || !check.found) {
            std::fprintf(stderr, "fuzz_clip_import: the sample projects in %s are not served\n",
                         TESSEL_SAMPLES_DIR);
            std::abort();
        }
    }

    std::size_t OpenProjects() const {
        std::size_t open = 0;
        for (const auto& entry : servers) {
            open += entry.first.GetOpenProjectCount();
        }
        return open;
    }

    DiscardingPresenter presenter;
    tesselui::ServerList servers;
};

Harness& TheHarness() {
    static Harness harness;
    return harness;
}

std::string WithSamplesFolder(std::string document) {
    static const std::string token = "@SAMPLES@";
    for (std::size_t at = document.find(token); at != std::string::npos;
         at = document.find(token, at + sizeof(TESSEL_SAMPLES_DIR) - 1)) {
        document.replace(at, token.size(), TESSEL_SAMPLES_DIR);
    }
    return document;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& harness = TheHarness();
    const std::string document =
        WithSamplesFolder(std::string(reinterpret_cast<const char*>(data), size));
    ReadingImport import;
    tesselui::ParseAndImportTesselClipData(harness.servers, document, import);
    if (harness.OpenProjects() != 0) {
        __builtin_trap();
    }
    return 0;
}
