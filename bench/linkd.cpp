// The socket transport against the embedded server, in one run: expanding a container of 10,000
// sources in the source tree, and a clip data import of 2,000 and of 20,000 sources over 20
// projects (/per_project:100 and /per_project:1000); and a
// small request's latency while another client opens a big project, against the daemon idle. The
// daemon is a real tessel-linkd child process (TESSEL_LINKD names it; otherwise the one of this
// build tree).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "moxcore/proplist/PropList.h"
#include "moxcore/proplist/PropListXML.h"
#include "support/BenchDaemon.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/ProjectGenerator.h"
#include "tessel/SocketServer.h"
#include "tesselui/ClipDataImport.h"
#include "tesselui/ImportTypes.h"
#include "tesselui/TesselTrackView.h"
#include "vell/hierarchyview/HierarchyEntryBase.h"
#include "vell/selection/Manager.h"
#include "vell/trackview/TrackView.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using moxcore::filesupport::File;

constexpr std::size_t kContainerSources = 10'000;
constexpr std::size_t kClipProjects = 20;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

std::string GuidText(std::size_t project, std::size_t item) {
    char guid[64];
    std::snprintf(guid, sizeof guid, "%08zx-0000-4000-8000-%012zx", project + 1, item + 1);
    return guid;
}

// A folder for the run's files, removed at exit.
const fs::path& Folder() {
    static const struct Holder {
        Holder() {
            path = fs::temp_directory_path() / ("bench-linkd-" + std::to_string(::getpid()));
            fs::create_directory(path);
        }
        ~Holder() { fs::remove_all(path); }
        fs::path path;
    } holder;
    return holder.path;
}

// A project whose root holds `containers` (one container holding `sources` sources) or just
// `sources` sources.
File WriteProject(const std::string& name, std::size_t project, std::size_t sources,
                  bool inOneContainer) {
    moxcore::proplist::PropList top;
    top.SetUInt32("TesselProject", 1);
    moxcore::proplist::PropList* parent = &top.SetList("root");
    parent->SetInt32("type", 1);
    if (inOneContainer) {
        moxcore::proplist::PropList& children = parent->SetList("children");
        children.SetUInt32("count", 1);
        parent = &children.SetList("child-0");
        parent->SetInt32("type", 1);
        parent->SetUString("name", u"Bin");
        parent->SetString("guid", GuidText(project, sources));
    }
    moxcore::proplist::PropList& children = parent->SetList("children");
    children.SetUInt32("count", static_cast<std::uint32_t>(sources));
    for (std::size_t i = 0; i < sources; ++i) {
        moxcore::proplist::PropList& item = children.SetList("child-" + std::to_string(i));
        item.SetInt32("type", 0);
        const std::string number = std::to_string(i);
        item.SetUString("name", u"Comp " + std::u16string(number.begin(), number.end()));
        item.SetString("guid", GuidText(project, i));
    }
    const File file(Folder() / name);
    moxcore::proplist::WritePropListFile(top, file);
    return file;
}

// tessel-linkd serving the built-in servers for the whole run.
const benchsupport::BenchDaemon& TheDaemon() {
    static const benchsupport::BenchDaemon daemon(Folder() / "linkd.sock");
    return daemon;
}

// A source tree over one server, showing the project with the big container.
struct Tree {
    explicit Tree(tessel::Server server, const File& project) {
        servers.emplace_back(std::move(server), 0);
        view = static_cast<tesselui::TesselTrackView*>(trackView.InstallOverlay(
            std::make_unique<tesselui::TesselTrackView>(servers, &trackView, fileSelection, false),
            false));
        view->BuildHierarchy();
        view->OpenProject(project);
    }
    vell::hierarchyview::HierarchyEntryBase& Bin() const {
        return *view->GetRootEntry()->GetChildren().at(0);
    }
    // Expands the container as the framework does on a click, and collapses it again.
    double TimeExpand(std::size_t& shown) const {
        const auto start = Clock::now();
        Bin().BuildChildList();
        const auto end = Clock::now();
        shown = Bin().GetChildren().size();
        Bin().ClearChildList();
        return Seconds(end - start);
    }

    tesselui::ServerList servers;
    vell::selection::Manager fileSelection;
    vell::trackview::TrackView trackView;
    tesselui::TesselTrackView* view = nullptr;  // owned by trackView
};

// Per iteration the same expansion on both trees; the iteration time is the socket's.
void BM_ExpandContainer(benchmark::State& state) {
    const File project = WriteProject("big.kinemoproj", 0, kContainerSources, true);
    const Tree embedded(tessel::MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"}),
                        project);
    const Tree remote(TheDaemon().Kinemo(), project);
    double embeddedSeconds = 0, socketSeconds = 0;
    std::size_t embeddedShown = 0, socketShown = 0;
    for (auto _ : state) {
        embeddedSeconds += embedded.TimeExpand(embeddedShown);
        const double seconds = remote.TimeExpand(socketShown);
        socketSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    if (embeddedShown != kContainerSources || socketShown != kContainerSources) {
        state.SkipWithError("the container did not show every source");
    }
    state.counters["socket_vs_embedded"] = socketSeconds / embeddedSeconds;
    state.counters["embedded_ms"] = embeddedSeconds * 1e3 / double(state.iterations());
}
BENCHMARK(BM_ExpandContainer)->UseManualTime()->Unit(benchmark::kMillisecond);

class CountingImport : public tesselui::TesselImportFunc {
public:
    void Import(tessel::Server&, File&, tesselui::SourceSelection& selection) override {
        delivered += selection.size();
    }
    std::size_t delivered = 0;
};

std::string ClipDocument(std::size_t perProject) {
    std::string document = "<Clip>\n";
    for (std::size_t p = 0; p < kClipProjects; ++p) {
        const File file = WriteProject(
            "clip-" + std::to_string(perProject) + "-" + std::to_string(p) + ".kinemoproj", p,
            perProject, false);
        const std::string path = file.GetFSPath().string();
        for (std::size_t i = 0; i < perProject; ++i) {
            document += "<Source><ProjectPath>" + path + "</ProjectPath><ID>" + GuidText(p, i) +
                        "</ID></Source>\n";
        }
    }
    return document + "</Clip>\n";
}

double TimeClipImport(tesselui::ServerList& servers, const std::string& document,
                      std::size_t perProject) {
    CountingImport import;
    const auto start = Clock::now();
    const bool ok = tesselui::ParseAndImportTesselClipData(servers, document, import);
    const auto end = Clock::now();
    if (!ok || import.delivered != kClipProjects * perProject) {
        std::abort();
    }
    return Seconds(end - start);
}

void BM_ClipImport(benchmark::State& state) {
    const auto perProject = static_cast<std::size_t>(state.range(0));
    const std::string document = ClipDocument(perProject);
    tesselui::ServerList embedded = {
        {tessel::MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"}), 0}};
    tesselui::ServerList remote = {{TheDaemon().Kinemo(), 0}};
    double embeddedSeconds = 0, socketSeconds = 0;
    for (auto _ : state) {
        embeddedSeconds += TimeClipImport(embedded, document, perProject);
        const double seconds = TimeClipImport(remote, document, perProject);
        socketSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["socket_vs_embedded"] = socketSeconds / embeddedSeconds;
    state.counters["embedded_ms"] = embeddedSeconds * 1e3 / double(state.iterations());
}
BENCHMARK(BM_ClipImport)
    ->ArgName("per_project")
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A small request's round trip, alone and while another client of the same daemon opens a big
// project: the daemon's workers keep one client's open from delaying another's request.
constexpr std::uint32_t kBigProjectItems = 300'000;

const File& BigProject() {
    static const File file = [] {
        tessel::GeneratorOptions options;
        options.items = kBigProjectItems;
        options.containers = 3'000;
        options.depth = 3;
        const File big(Folder() / "huge.kinemoproj");
        moxcore::proplist::WritePropListFile(tessel::GenerateProject(options), big);
        return big;
    }();
    return file;
}

// The mean round trip of GetServerName calls made until `busy` turns false (at least `least`).
double MeanNameLatency(const tessel::Server& server, const std::atomic<bool>& busy,
                       std::size_t least, std::size_t& calls) {
    double total = 0;
    calls = 0;
    while (calls < least || busy.load()) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(server.GetServerName());
        total += Seconds(Clock::now() - start);
        ++calls;
    }
    return total / double(calls);
}

void BM_SmallRequestBesideABigOpen(benchmark::State& state) {
    const File& big = BigProject();
    const tessel::Server small = TheDaemon().Kinemo();
    const tessel::Server opener = TheDaemon().Kinemo();
    small.GetServerName();
    double idleSeconds = 0, busySeconds = 0;
    std::size_t busyCalls = 0;
    for (auto _ : state) {
        const std::atomic<bool> never{false};
        std::size_t idleCalls = 0;
        idleSeconds += MeanNameLatency(small, never, 200, idleCalls);

        std::atomic<bool> opening{true};
        std::thread open([&] {
            tessel::Project project = opener.OpenProject(big);
            opening = false;
            opener.CloseProject(project);
        });
        const double busy = MeanNameLatency(small, opening, 1, busyCalls);
        open.join();
        busySeconds += busy;
        state.SetIterationTime(busy);
    }
    state.counters["busy_vs_idle"] = busySeconds / idleSeconds;
    state.counters["idle_us"] = idleSeconds * 1e6 / double(state.iterations());
    state.counters["calls_during_open"] = double(busyCalls);
}
// Each iteration opens the big project once: a few are enough, and many would take minutes.
BENCHMARK(BM_SmallRequestBesideABigOpen)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
