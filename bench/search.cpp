// Searching a whole project from the import dialog's search field. Per iteration, the last
// keystroke of a search (typed into the "Search" field, as a person types it) until the dialog's
// next frame is painted with the filtered tree, against a bare in-memory scan of the same names
// (each folded for matching and looked into, nothing kept between runs: what any scan that
// ignores case and accents has to do). The project: 100,000 sources in 100 containers, one in a
// hundred named "Plan élargi N"; the text "élargi" finds those 1,000.
//
// BM_KeystrokeToFrame/sources:N/socket:S: "vs_scan" is the keystroke-to-frame time in units of
// the scan of the same names, measured in the same iterations (target <= 2 at 100,000 sources);
// "vs_folded_scan" the same against a scan of names folded beforehand, for reference (the
// server keeps a project's names folded once it has been searched); "paint_ms" the frame's
// painting alone.
// BM_TenTimesTheProject: the same at 100,000 and 1,000,000 sources in one run; "ratio" is the
// larger's time over the smaller's (target <= 11). BM_SocketVersusEmbedded: over tessel-linkd
// against the embedded server, alternating; "ratio" (target <= 3).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <boost/intrusive_ptr.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "moxcore/filesupport/Dir.h"
#include "moxcore/utility/TextFolding.h"
#include "moxcore/utility/UnicodeString.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/render/Renderer.h"
#include "moxui/utility/OS_ResourceManager.h"
#include "support/BenchDaemon.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/SocketServer.h"
#include "tesselui/ServerLookup.h"
#include "tesselui/TesselImportDialog.h"
#include "tesselui/TesselTrackView.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kSources = 100'000;
constexpr std::size_t kPerContainer = 1'000;
constexpr const char16_t* kTyped = u"élarg";  // then the timed keystroke
constexpr char16_t kLastKey = u'i';
constexpr std::size_t kMatchesPer100 = 1;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

const fs::path& Folder() {
    static const struct Holder {
        Holder() {
            path = fs::temp_directory_path() / ("bench-search-" + std::to_string(::getpid()));
            fs::create_directory(path);
        }
        ~Holder() { fs::remove_all(path); }
        fs::path path;
    } holder;
    return holder.path;
}

std::string SourceName(std::size_t n) {
    return (n % 100 < kMatchesPer100 ? "Plan élargi " : "Shot ") + std::to_string(n);
}

// The project file of `sources` sources, kPerContainer to a container, written as text (a
// property list of a million items would take gigabytes to build in memory first).
fs::path WriteProject(std::size_t sources) {
    const fs::path path = Folder() / ("Search" + std::to_string(sources) + ".kinemoproj");
    std::ofstream out(path, std::ios::binary);
    auto pair = [&](const std::string& key, const std::string& value) {
        out << "<prop.pair><key>" << key << "</key>" << value << "</prop.pair>";
    };
    auto guid = [](std::size_t n) {
        char text[40];
        std::snprintf(text, sizeof text, "%08zx-0000-4000-8000-000000000000", n + 1);
        return "<string>" + std::string(text) + "</string>";
    };
    const std::string sourceType = "<int type='signed' size='32'>0</int>";
    const std::string containerType = "<int type='signed' size='32'>1</int>";
    auto count = [](std::size_t n) {
        return "<int type='unsigned' size='32'>" + std::to_string(n) + "</int>";
    };
    const std::size_t containers = sources / kPerContainer;
    out << "<?xml version='1.0'?><prop.map version='4'><prop.list>";
    pair("TesselProject", count(1));
    out << "<prop.pair><key>root</key><prop.list><prop.pair><key>children</key><prop.list>";
    for (std::size_t c = 0; c < containers; ++c) {
        out << "<prop.pair><key>child-" << c << "</key><prop.list>";
        out << "<prop.pair><key>children</key><prop.list>";
        for (std::size_t i = 0; i < kPerContainer; ++i) {
            const std::size_t n = c * kPerContainer + i;
            out << "<prop.pair><key>child-" << i << "</key><prop.list>";
            pair("guid", guid(n));
            pair("name", "<ustring>" + SourceName(n) + "</ustring>");
            pair("type", sourceType);
            out << "</prop.list></prop.pair>";
        }
        pair("count", count(kPerContainer));
        out << "</prop.list></prop.pair>";
        pair("guid", guid(sources + c));
        pair("name", "<ustring>Bin " + std::to_string(c) + "</ustring>");
        pair("type", containerType);
        out << "</prop.list></prop.pair>";
    }
    pair("count", count(containers));
    out << "</prop.list></prop.pair>";
    pair("type", containerType);
    out << "</prop.list></prop.pair></prop.list></prop.map>";
    return path;
}

const fs::path& Project(std::size_t sources) {
    static const fs::path small = WriteProject(kSources);
    static const fs::path large = WriteProject(10 * kSources);
    return sources == kSources ? small : large;
}

// The names the scan looks through: the project's, containers included, in memory.
const std::vector<std::u16string>& Names(std::size_t sources) {
    static std::vector<std::u16string> names[2];
    std::vector<std::u16string>& list = names[sources == kSources ? 0 : 1];
    if (list.empty()) {
        for (std::size_t c = 0; c < sources / kPerContainer; ++c) {
            list.push_back(moxcore::utility::UTF8to16("Bin " + std::to_string(c)));
            for (std::size_t i = 0; i < kPerContainer; ++i) {
                list.push_back(moxcore::utility::UTF8to16(SourceName(c * kPerContainer + i)));
            }
        }
    }
    return list;
}

// The same names folded once, for a scan that only compares (the form the server keeps).
std::vector<std::u16string> Folded(const std::vector<std::u16string>& names) {
    std::vector<std::u16string> folded;
    folded.reserve(names.size());
    for (const std::u16string& name : names) {
        folded.push_back(moxcore::utility::FoldForMatching(name));
    }
    return folded;
}

std::size_t ScanFolded(const std::vector<std::u16string>& folded, const std::u16string& text) {
    const std::u16string query = moxcore::utility::FoldForMatching(text);
    std::size_t found = 0;
    for (const std::u16string& name : folded) {
        found += name.find(query) != std::u16string::npos;
    }
    return found;
}

std::size_t Scan(const std::vector<std::u16string>& names, const std::u16string& text) {
    const std::u16string folded = moxcore::utility::FoldForMatching(text);
    std::size_t found = 0;
    for (const std::u16string& name : names) {
        found += moxcore::utility::FoldForMatching(name).find(folded) != std::u16string::npos;
    }
    return found;
}

// tessel-linkd serving the built-in servers for the whole run.
const benchsupport::BenchDaemon& TheDaemon() {
    static const benchsupport::BenchDaemon daemon(Folder() / "linkd.sock");
    return daemon;
}

// The import dialog on the headless backend, showing one project, with its search field
// focused. The browser lists an empty folder: the figure is the search's, not the disk's.
class SearchingDialog {
public:
    SearchingDialog(tessel::Server server, const fs::path& project)
        : resources(moxui::utility::OS_ResourceManager::ForAddress(
              reinterpret_cast<const void*>(&tesselui::FindServerForProject))) {
        fs::create_directories(Folder() / "empty");
        vell::sharedui::UIShellTrackView::SetDefaultRootFolders(
            {moxcore::filesupport::Dir(Folder() / "empty")});
        servers.push_back({std::move(server), 0});
        dialog.reset(new tesselui::TesselImportDialog(
            servers, outServer, outProject, outSelection, nullptr, &resources, "ImportLiveCompDlog",
            u"Import Tessel Source", nullptr, nullptr, true, {}));
        dialog->DoInitialSizing();
        driver = std::make_unique<moxui::backend::HeadlessDriver>(*dialog);
        dialog->GetTesselTrackView()->OpenProject(moxcore::filesupport::File(project));
        driver->Settle();
        field = dynamic_cast<moxui::controls::UI_EditText*>(dialog->GetNodeForID("Search").get());
        dialog->UI_SetFocus(field);
    }
    ~SearchingDialog() {
        dialog->GetTesselTrackView()->AbandonPendingWork();
        vell::sharedui::UIShellTrackView::SetDefaultRootFolders({});
    }

    // Untimed: the text before the last keystroke, searched.
    void Prepare() {
        field->SetText(kTyped);
        driver->Settle();
    }
    // Timed: `text` pasted into the empty field (one change, one search), until the frame is
    // painted.
    double Paste(const std::u16string& text) {
        const auto start = Clock::now();
        field->SetText(text);
        driver->Settle();
        benchmark::DoNotOptimize(moxui::render::RenderWindow(*dialog));
        found = dialog->GetTesselTrackView()->GetSearchSourcesFound();
        return Seconds(Clock::now() - start);
    }
    // Timed: the last keystroke until the frame that shows its results is painted.
    double Keystroke() {
        const auto start = Clock::now();
        driver->TypeText(std::u16string(1, kLastKey));
        driver->Settle();
        const auto searched = Clock::now();
        benchmark::DoNotOptimize(moxui::render::RenderWindow(*dialog));
        const double seconds = Seconds(Clock::now() - start);
        paintSeconds += Seconds(Clock::now() - searched);
        found = dialog->GetTesselTrackView()->GetSearchSourcesFound();
        return seconds;
    }
    std::size_t found = 0;
    double paintSeconds = 0;  // of the keystrokes so far, the painting of their frames

private:
    moxui::backend::HeadlessBackend backend;
    moxui::backend::ScopedDisplayBackend current{backend};
    moxui::utility::OS_ResourceManager resources;
    tesselui::ServerList servers;
    tessel::Server outServer;
    tessel::Project outProject;
    tesselui::SourceSelection outSelection;
    boost::intrusive_ptr<tesselui::TesselImportDialog> dialog;
    std::unique_ptr<moxui::backend::HeadlessDriver> driver;
    moxui::controls::UI_EditText* field = nullptr;
};

tessel::Server Embedded() {
    tessel::ProjectLimits limits;
    limits.maxFileBytes = std::uintmax_t{1} << 30;  // the million-source project's text
    return tessel::MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"}, limits);
}

std::u16string Searched() {
    return std::u16string(kTyped) + kLastKey;
}

void BM_KeystrokeToFrame(benchmark::State& state) {
    const auto sources = static_cast<std::size_t>(state.range(0));
    const bool socket = state.range(1) == 1;
    SearchingDialog dialog(socket ? TheDaemon().Kinemo() : Embedded(), Project(sources));
    const std::vector<std::u16string>& names = Names(sources);
    const std::vector<std::u16string> folded = Folded(names);
    double keystrokes = 0;
    double scans = 0;
    double foldedScans = 0;
    std::size_t scanned = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dialog.Prepare();
        auto start = Clock::now();
        scanned = Scan(names, Searched());
        scans += Seconds(Clock::now() - start);
        start = Clock::now();
        benchmark::DoNotOptimize(ScanFolded(folded, Searched()));
        foldedScans += Seconds(Clock::now() - start);
        state.ResumeTiming();
        keystrokes += dialog.Keystroke();
    }
    if (dialog.found != sources / 100 * kMatchesPer100 || scanned != dialog.found) {
        state.SkipWithError("the search found the wrong sources");
        return;
    }
    state.counters["vs_scan"] = keystrokes / scans;
    state.counters["keystroke_ms"] = 1000 * keystrokes / double(state.iterations());
    state.counters["scan_ms"] = 1000 * scans / double(state.iterations());
    state.counters["paint_ms"] = 1000 * dialog.paintSeconds / double(state.iterations());
    state.counters["vs_folded_scan"] = keystrokes / foldedScans;
}

void BM_TenTimesTheProject(benchmark::State& state) {
    SearchingDialog small(Embedded(), Project(kSources));
    SearchingDialog large(Embedded(), Project(10 * kSources));
    double smallSeconds = 0;
    double largeSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        small.Prepare();
        large.Prepare();
        state.ResumeTiming();
        smallSeconds += small.Keystroke();
        largeSeconds += large.Keystroke();
    }
    if (small.found != kSources / 100 || large.found != 10 * kSources / 100) {
        state.SkipWithError("the search found the wrong sources");
        return;
    }
    state.counters["ratio"] = largeSeconds / smallSeconds;
    state.counters["small_ms"] = 1000 * smallSeconds / double(state.iterations());
    state.counters["large_ms"] = 1000 * largeSeconds / double(state.iterations());
}

void BM_SocketVersusEmbedded(benchmark::State& state) {
    SearchingDialog embedded(Embedded(), Project(kSources));
    SearchingDialog remote(TheDaemon().Kinemo(), Project(kSources));
    double embeddedSeconds = 0;
    double remoteSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        embedded.Prepare();
        remote.Prepare();
        state.ResumeTiming();
        embeddedSeconds += embedded.Keystroke();
        remoteSeconds += remote.Keystroke();
    }
    if (embedded.found != remote.found || remote.found != kSources / 100) {
        state.SkipWithError("the two servers found different sources");
        return;
    }
    state.counters["ratio"] = remoteSeconds / embeddedSeconds;
    state.counters["embedded_ms"] = 1000 * embeddedSeconds / double(state.iterations());
    state.counters["socket_ms"] = 1000 * remoteSeconds / double(state.iterations());
}

// The first search of a freshly opened project, the text pasted at once, against the bare scan:
// "vs_scan". The source tree has the server prepare a project it shows (fold its names) in the
// background as it opens, which the dialog's opening here waits for, as a person does.
void BM_FirstSearchOfAProject(benchmark::State& state) {
    const std::vector<std::u16string>& names = Names(kSources);
    double searches = 0;
    double scans = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SearchingDialog dialog(Embedded(), Project(kSources));
        auto start = Clock::now();
        benchmark::DoNotOptimize(Scan(names, Searched()));
        scans += Seconds(Clock::now() - start);
        state.ResumeTiming();
        searches += dialog.Paste(Searched());
        found = dialog.found;
    }
    if (found != kSources / 100) {
        state.SkipWithError("the search found the wrong sources");
        return;
    }
    state.counters["vs_scan"] = searches / scans;
    state.counters["first_ms"] = 1000 * searches / double(state.iterations());
    state.counters["scan_ms"] = 1000 * scans / double(state.iterations());
}

BENCHMARK(BM_KeystrokeToFrame)
    ->Args({kSources, 0})
    ->Args({kSources, 1})
    ->ArgNames({"sources", "socket"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenTimesTheProject)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SocketVersusEmbedded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSearchOfAProject)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
