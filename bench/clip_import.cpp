// The clip data import against the same work done without the library, and its scaling.
//
// BM_ClipImportVersusBaseline: 20,000 sources over 200 generated projects on an embedded
// server. Each iteration times ParseAndImportTesselClipData and a baseline doing the same work
// directly: a bare expat pass with no-op handlers over the same bytes, then for each project
// OpenProject, GetSource/Item/GetName per source, CloseProject and UnLink. "ratio" is library
// time over baseline time (target <= 1.5).
//
// BM_ClipImportScaling: the import of 2,000 and of 20,000 sources (100 per project) in each
// iteration; "scaling" is the larger's time over the smaller's (target <= 11).
#include <benchmark/benchmark.h>
#include <expat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "moxcore/filesupport/File.h"
#include "moxcore/proplist/PropList.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/Guid.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/Item.h"
#include "tessel/ProjectGenerator.h"
#include "tesselui/ClipDataImport.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Divides the benchmark arguments into projects: 20000 / 100 gives 200. The division is whole, so
// an argument should be a multiple of 100 or the remainder is dropped.
constexpr std::uint32_t kSourcesPerProject = 100;

// Generated projects in a temporary folder, removed at the end, with the clip document that
// names every source of every project.
class Workload {
public:
    // AddProject appends its Source elements to the document, so the loop has to run between the
    // root's opening and closing tags. The project count in the folder name keeps two workloads of
    // different sizes apart even if their random numbers were equal, as when small and large live
    // side by side.
    explicit Workload(std::uint32_t projects) {
        folder = fs::temp_directory_path() /
                 ("tesselui-bench-" + std::to_string(std::random_device()()) + "-" +
                  std::to_string(projects));
        fs::create_directories(folder);
        document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TesselClip>\n";
        for (std::uint32_t p = 0; p < projects; ++p) {
            AddProject(p);
        }
        document += "</TesselClip>\n";
    }
    ~Workload() {
        // With an error code remove_all reports failure instead of throwing; an exception leaving
        // a destructor would end the process.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // A copy's destructor would delete the folder while the other object still needs its files.
    Workload(const Workload&) = delete;
    Workload& operator=(const Workload&) = delete;

    std::string document;
    // Each project's path text and its identifier texts, in path order as the import runs them.
    std::map<std::u16string, std::vector<std::u16string>> sources;
    // What a complete run must reach: both timing functions compare their own tally with it and
    // abort on a difference.
    std::size_t sourceCount = 0;

private:
    // Writes one project file and records the same 100 sources twice, as XML in the document for
    // the library and as texts in the map for the baseline, so both sides do the same work.
    void AddProject(std::uint32_t index) {
        const fs::path file = folder / ("project-" + std::to_string(index) + ".kinemoproj");
        const moxcore::proplist::PropList project =
            tessel::GenerateProject({kSourcesPerProject, 0, 1, index + 1});
        moxcore::proplist::WritePropListFile(project, moxcore::filesupport::File(file));
        auto& ids = sources[file.u16string()];
        const auto* children = project.GetList("root")->GetList("children");
        for (std::uint32_t i = 0; i < kSourcesPerProject; ++i) {
            // Relies on the generated list holding child-0 to child-99 directly under root, each
            // with a guid string.
            const std::string guid =
                *children->GetList("child-" + std::to_string(i))->GetString("guid");
            ids.push_back(moxcore::utility::Guid(guid).ToUString());
            document += "  <Source><ProjectPath>" + file.string() + "</ProjectPath><ID>" + guid +
                        "</ID></Source>\n";
            ++sourceCount;
        }
    }

    fs::path folder;
};

// Adds up the selection sizes over all calls and keeps nothing else, so the receiving side adds
// little to the library's time.
class CountingImport : public tesselui::TesselImportFunc {
public:
    void Import(tessel::Server&, moxcore::filesupport::File&,
                tesselui::SourceSelection& selection) override {
        delivered += selection.size();
    }
    std::size_t delivered = 0;
};

// The extension is the one AddProject gives its files; the two have to change together.
tesselui::ServerList MakeServers() {
    return {{tessel::MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"}), 0}};
}

// Empty, but registered, so expat still makes its calls for each element and piece of text and the
// baseline pays for them.
void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoText(void*, const XML_Char*, int) {}

bool BareExpatPass(const std::string& document) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetElementHandler(parser, NoStart, NoEnd);
    XML_SetCharacterDataHandler(parser, NoText);
    // The last argument marks this buffer as the end of the document, so an unclosed element
    // counts as an error. The length is an int, which bounds the document's size.
    const bool ok =
        XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

// Counts only sources whose name is not empty. The result equals sourceCount only if every lookup
// gave a named source, which TimeBaseline checks.
std::size_t DirectLinkServiceWork(const tessel::Server& server, const Workload& work) {
    std::size_t names = 0;
    for (const auto& [path, ids] : work.sources) {
        tessel::Project project = server.OpenProject(moxcore::filesupport::File(path));
        for (const std::u16string& id : ids) {
            tessel::Source source = project.GetSource(moxcore::utility::Guid(id));
            names += tessel::Item(source).GetName().size() > 0 ? 1 : 0;
        }
        server.CloseProject(project);
        project.UnLink();
    }
    return names;
}

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// The counter is new in each call, so it starts at zero. The clock stops before the check, and an
// incomplete import aborts because its shorter time would make the figures look better than they
// are.
double TimeLibrary(tesselui::ServerList& servers, const Workload& work) {
    CountingImport import;
    const auto start = Clock::now();
    const bool ok = tesselui::ParseAndImportTesselClipData(servers, work.document, import);
    const auto elapsed = Clock::now() - start;
    if (!ok || import.delivered != work.sourceCount) {
        std::abort();
    }
    return Seconds(elapsed);
}

double TimeBaseline(const tessel::Server& server, const Workload& work) {
    const auto start = Clock::now();
    const bool ok = BareExpatPass(work.document);
    const std::size_t names = DirectLinkServiceWork(server, work);
    const auto elapsed = Clock::now() - start;
    if (!ok || names != work.sourceCount) {
        std::abort();
    }
    return Seconds(elapsed);
}

void BM_ClipImportVersusBaseline(benchmark::State& state) {
    const Workload work(static_cast<std::uint32_t>(state.range(0)) / kSourcesPerProject);
    tesselui::ServerList servers = MakeServers();
    TimeLibrary(servers, work);  // warm the file cache for both
    TimeBaseline(servers[0].first, work);
    double library = 0;
    double baseline = 0;
    for (auto _ : state) {
        // The two are timed in turn within each iteration, so a slow change in the machine's speed
        // touches both sums alike.
        const double one = TimeLibrary(servers, work);
        baseline += TimeBaseline(servers[0].first, work);
        library += one;
        state.SetIterationTime(one);
    }
    state.counters["library_ms"] = 1000 * library / static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = 1000 * baseline / static_cast<double>(state.iterations());
    // Both sums cover the same iterations, so their quotient equals that of the averages: 300 ms
    // over 200 ms gives 1.5.
    state.counters["ratio"] = library / baseline;
    state.counters["sources"] = static_cast<double>(work.sourceCount);
}
// With manual time the reported time is the library's alone; the baseline run in the same loop
// body stays out of it.
BENCHMARK(BM_ClipImportVersusBaseline)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ClipImportScaling(benchmark::State& state) {
    const Workload small(static_cast<std::uint32_t>(state.range(0)) / kSourcesPerProject);
    // Multiplied before dividing: 2000 * 10 / 100 makes 200 projects, against 20 in the small
    // workload.
    const Workload large(static_cast<std::uint32_t>(state.range(0)) * 10 / kSourcesPerProject);
    tesselui::ServerList servers = MakeServers();
    TimeLibrary(servers, small);
    TimeLibrary(servers, large);
    double smallTime = 0;
    double largeTime = 0;
    for (auto _ : state) {
        smallTime += TimeLibrary(servers, small);
        const double one = TimeLibrary(servers, large);
        largeTime += one;
        // Only the large import counts as the iteration's time; the small one shows in its
        // counter.
        state.SetIterationTime(one);
    }
    state.counters["small_ms"] = 1000 * smallTime / static_cast<double>(state.iterations());
    state.counters["large_ms"] = 1000 * largeTime / static_cast<double>(state.iterations());
    // Cost growing in step with the sources gives about 10, and cost growing with their square
    // about 100.
    state.counters["scaling"] = largeTime / smallTime;
}
BENCHMARK(BM_ClipImportScaling)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
