// Opening, walking and closing a 100,000-item project on the embedded server, against reading
// the same file as a property-list tree (the open streams it instead); and generating such a
// project.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "moxcore/proplist/PropListXML.h"
#include "support/HeapCounter.h"
#include "tessel/Container.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/Item.h"
#include "tessel/ProjectGenerator.h"

namespace {

constexpr std::uint32_t kItems = 100'000;
const tessel::GeneratorOptions kOptions{kItems, 5'000, 4, 1};

// The generated project, written once per run and removed at exit.
class ProjectFile {
public:
    ProjectFile() {
        // The process id in the name keeps benchmark processes running side by side from writing
        // or removing each other's file.
        path = std::filesystem::temp_directory_path() /
               ("tessel-walk-" + std::to_string(::getpid()) + ".kinemoproj");
        moxcore::proplist::WritePropListFile(tessel::GenerateProject(kOptions),
                                             moxcore::filesupport::File(path));
    }
    ~ProjectFile() { std::filesystem::remove(path); }
    moxcore::filesupport::File File() const { return moxcore::filesupport::File(path); }

private:
    std::filesystem::path path;
};

// The static is built on the first call, so the project is generated only if a benchmark asks for
// it, and its destructor removes the file at normal exit.
const ProjectFile& TheProject() {
    static const ProjectFile file;
    return file;
}

// Counts a container's items at every depth; the container passed in is not counted itself. A root
// holding one source and one container of two sources gives 1 + 1 + 2 = 4. An empty container's
// first item is unlinked, so it gives 0.
std::size_t WalkContainer(const tessel::Container& container) {
    std::size_t items = 0;
    for (tessel::Item item = container.GetFirstItem(); item.IsLinked();
         item = container.GetNextItem(item)) {
        ++items;
        benchmark::DoNotOptimize(item.GetName());
        benchmark::DoNotOptimize(item.GetGuid());
        if (item.GetType() == tessel::kItemTypeContainer) {
            items += WalkContainer(tessel::Container(item));
        }
    }
    return items;
}

std::size_t WalkProject(const tessel::Project& project) {
    tessel::Item root = project.GetRootItem();
    return WalkContainer(tessel::Container(root));
}

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// Per iteration: a tree read of the file, then open + walk + close, timed apart; the iteration time
// is the second. The ratio compares the whole server round with a bare tree read of the file.
void BM_OpenWalkClose(benchmark::State& state) {
    // Fetched ahead of the loop so that generating and writing the file stays out of the timings.
    const auto file = TheProject().File();
    const tessel::Server server =
        tessel::MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"});
    double parseSeconds = 0;
    double serverSeconds = 0;
    std::size_t peakPerOpen = 0;
    std::size_t heldPerOpen = 0;
    std::size_t walked = 0;
    for (auto _ : state) {
        const auto parseStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(moxcore::proplist::ReadPropListFile(file));
        // The tree read above is a temporary, gone by the end of its statement: freeing it counts
        // as parse time, and its bytes are not in the baseline below.
        const auto start = std::chrono::steady_clock::now();

        const std::size_t baseline = benchsupport::LiveHeapBytes();
        // Without this the peak would still hold the high-water mark of the tree read, or of an
        // earlier iteration.
        benchsupport::ResetPeakHeapBytes();
        tessel::Project project = server.OpenProject(file);
        // Taken before the walk, so it shows what the open project alone holds.
        heldPerOpen = benchsupport::LiveHeapBytes() - baseline;
        walked = WalkProject(project);
        server.CloseProject(project);
        // Read after the close, so the peak covers open, walk and close together.
        peakPerOpen = benchsupport::PeakHeapBytes() - baseline;

        const auto end = std::chrono::steady_clock::now();
        parseSeconds += Seconds(start - parseStart);
        serverSeconds += Seconds(end - start);
        state.SetIterationTime(Seconds(end - start));
    }
    // Checks the last iteration's walk; a short walk would make the per-item figures below
    // meaningless.
    if (walked != kItems) {
        state.SkipWithError("the walk did not reach every item");
    }
    // serverSeconds is a sum over the iterations, hence the second division: 2 s over 10
    // iterations is 2e9 / 100,000 / 10 = 2,000 ns per item. The two byte counters come from the
    // last iteration and are divided by the items only.
    state.counters["time_per_item_ns"] =
        benchmark::Counter(serverSeconds * 1e9 / double(kItems) / double(state.iterations()));
    state.counters["peak_bytes_per_item"] = double(peakPerOpen) / kItems;
    state.counters["held_bytes_per_item"] = double(heldPerOpen) / kItems;
    state.counters["server_vs_parse"] = serverSeconds / parseSeconds;
}
BENCHMARK(BM_OpenWalkClose)->UseManualTime()->Unit(benchmark::kMillisecond);

// Generating against writing: the host's make-project does both.
void BM_GenerateAndWrite(benchmark::State& state) {
    double generateSeconds = 0;
    double writeSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The project lives until the end of the iteration, after the last clock reading, so
        // destroying it counts in neither time.
        const auto project = tessel::GenerateProject(kOptions);
        const auto generated = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(moxcore::proplist::WritePropList(project));
        const auto end = std::chrono::steady_clock::now();
        generateSeconds += Seconds(generated - start);
        writeSeconds += Seconds(end - generated);
        state.SetIterationTime(Seconds(end - start));
    }
    // Both are sums over the same iterations, so the ratio needs no division by their number.
    state.counters["generate_vs_write"] = generateSeconds / writeSeconds;
}
BENCHMARK(BM_GenerateAndWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
