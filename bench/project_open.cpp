// Opening a generated project on the embedded server, which streams the file into its item
// table, against reading the same file as a whole property-list tree (what an open built
// before it could fill the table), both in every iteration. Per item: peak heap bytes during
// the read, heap bytes held after it, and time. The goal is a peak of at most twice what the
// open holds. "open_over_expat" is the open's time in units of a bare expat pass (no-op
// handlers) over the same file, read in the same pieces; the goal is at most 1.25. The open
// reads each piece straight into expat's buffer; "open_over_expat_in_place" compares it with a
// bare pass that does the same, so that the copy it saves is not what makes the difference.
// The "_cpu" ratios compare the time the reading thread ran (user and system, as the thread's
// CPU clock counts it) instead of the time that passed: on a shared machine the thread is often
// not running, and that wait falls on either side of a ratio by chance.
//
// 100,000 items by default; `--huge` adds 1,000,000 (a 333 MB file, some 15 s to generate and
// about 1.3 GB of heap for the tree read).
#include <benchmark/benchmark.h>
#include <expat.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "moxcore/proplist/PropListEvents.h"
#include "moxcore/proplist/PropListXML.h"
#include "support/HeapCounter.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/ProjectGenerator.h"

namespace {

// A generated project of `items` items, one in a hundred a container, four levels deep;
// written once per size and run, removed at exit.
class ProjectFile {
public:
    explicit ProjectFile(std::uint32_t items) {
        path =
            std::filesystem::temp_directory_path() / ("tessel-open-" + std::to_string(::getpid()) +
                                                      "-" + std::to_string(items) + ".kinemoproj");
        moxcore::proplist::WritePropListFile(tessel::GenerateProject({items, items / 100, 4, 1}),
                                             moxcore::filesupport::File(path));
    }
    ~ProjectFile() { std::filesystem::remove(path); }
    moxcore::filesupport::File File() const { return moxcore::filesupport::File(path); }

private:
    std::filesystem::path path;
};

const ProjectFile& TheProject(std::uint32_t items) {
    static std::map<std::uint32_t, std::unique_ptr<ProjectFile>> files;
    auto& file = files[items];
    if (!file) {
        file = std::make_unique<ProjectFile>(items);
    }
    return *file;
}

// Takes every event and keeps nothing: the cost of the streaming parse alone.
class Ignoring : public moxcore::proplist::PropListEvents {
public:
    void ListBegin(std::string_view) override {}
    void ListEnd() override {}
    void Value(std::string_view, const moxcore::proplist::PropScalar&) override {}
};

void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoText(void*, const XML_Char*, int) {}

// The file through expat alone, in the open's pieces.
bool BareExpatPass(const moxcore::filesupport::File& file) {
    const int fd = ::open(file.GetFSPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, &NoStart, &NoEnd);
    XML_SetCharacterDataHandler(parser, &NoText);
    std::vector<char> buffer(std::size_t(1) << 18);
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            ok = false;
            break;
        }
        ok = XML_Parse(parser, buffer.data(), static_cast<int>(got), got == 0) == XML_STATUS_OK;
        if (!ok || got == 0) {
            break;
        }
    }
    XML_ParserFree(parser);
    ::close(fd);
    return ok;
}

// The same, each piece read straight into expat's buffer, as the open reads.
bool BareExpatPassInPlace(const moxcore::filesupport::File& file) {
    const int fd = ::open(file.GetFSPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, &NoStart, &NoEnd);
    XML_SetCharacterDataHandler(parser, &NoText);
    constexpr int kPiece = 1 << 18;
    bool ok = true;
    for (;;) {
        void* buffer = XML_GetBuffer(parser, kPiece);
        const ssize_t got = buffer != nullptr ? ::read(fd, buffer, kPiece) : -1;
        if (got < 0) {
            ok = false;
            break;
        }
        ok = XML_ParseBuffer(parser, static_cast<int>(got), got == 0) == XML_STATUS_OK;
        if (!ok || got == 0) {
            break;
        }
    }
    XML_ParserFree(parser);
    ::close(fd);
    return ok;
}

double ThreadCpuSeconds() {
    struct timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Measure {
    double seconds = 0;
    double cpuSeconds = 0;
    std::size_t peak = 0;
    std::size_t held = 0;
};

// Runs `read` (which returns what it keeps) and measures it; what it keeps goes at the end.
template <typename Read>
Measure Measured(Read read) {
    Measure measure;
    const std::size_t baseline = benchsupport::LiveHeapBytes();
    benchsupport::ResetPeakHeapBytes();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    {
        auto kept = read();
        measure.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        measure.cpuSeconds = ThreadCpuSeconds() - cpuStart;
        measure.held = benchsupport::LiveHeapBytes() - baseline;
        benchmark::DoNotOptimize(kept);
    }
    measure.peak = benchsupport::PeakHeapBytes() - baseline;
    return measure;
}

void BM_StreamingOpenVersusTreeRead(benchmark::State& state) {
    const auto items = static_cast<std::uint32_t>(state.range(0));
    const auto file = TheProject(items).File();
    tessel::EmbeddedServer server(u"Kinemo", u"Composition", {u".kinemoproj"});
    Measure open;
    Measure tree;
    Measure parse;
    double openSeconds = 0;
    double treeSeconds = 0;
    double parseSeconds = 0;
    double expatSeconds = 0;
    double inPlaceSeconds = 0;
    double openCpu = 0;
    double expatCpu = 0;
    double inPlaceCpu = 0;
    for (auto _ : state) {
        open = Measured([&] {
            // The server holds the project until the close below: held is what it keeps.
            struct Closing {
                Closing(tessel::EmbeddedServer& server, const moxcore::filesupport::File& file)
                    : server(server), id(server.OpenProject(file)) {}
                ~Closing() { server.CloseProject(id); }
                tessel::EmbeddedServer& server;
                tessel::ProjectId id;
            };
            return std::make_unique<Closing>(server, file);
        });
        tree = Measured([&] { return moxcore::proplist::ReadPropListFile(file); });
        parse = Measured([&] {
            Ignoring ignoring;
            moxcore::proplist::ReadPropListFileEvents(file, ignoring);
            return 0;
        });
        const Measure expat = Measured([&] {
            if (!BareExpatPass(file)) {
                std::abort();
            }
            return 0;
        });
        const Measure inPlace = Measured([&] {
            if (!BareExpatPassInPlace(file)) {
                std::abort();
            }
            return 0;
        });
        expatSeconds += expat.seconds;
        openCpu += open.cpuSeconds;
        expatCpu += expat.cpuSeconds;
        inPlaceCpu += inPlace.cpuSeconds;
        inPlaceSeconds += inPlace.seconds;
        openSeconds += open.seconds;
        parseSeconds += parse.seconds;
        treeSeconds += tree.seconds;
        state.SetIterationTime(open.seconds);
    }
    const double n = double(items);
    const double iterations = double(state.iterations());
    state.counters["open_peak_B_per_item"] = double(open.peak) / n;
    state.counters["open_held_B_per_item"] = double(open.held) / n;
    state.counters["open_peak_over_held"] = double(open.peak) / double(open.held);
    state.counters["open_ns_per_item"] = openSeconds * 1e9 / n / iterations;
    state.counters["parse_ns_per_item"] = parseSeconds * 1e9 / n / iterations;
    state.counters["tree_peak_B_per_item"] = double(tree.peak) / n;
    state.counters["tree_ns_per_item"] = treeSeconds * 1e9 / n / iterations;
    state.counters["tree_over_open_peak"] = double(tree.peak) / double(open.peak);
    state.counters["tree_over_open_time"] = treeSeconds / openSeconds;
    state.counters["open_over_expat"] = openSeconds / expatSeconds;
    state.counters["open_over_expat_in_place"] = openSeconds / inPlaceSeconds;
    state.counters["open_over_expat_cpu"] = openCpu / expatCpu;
    state.counters["open_over_expat_in_place_cpu"] = openCpu / inPlaceCpu;
    state.counters["expat_ns_per_item"] = expatSeconds * 1e9 / n / iterations;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    bool huge = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--huge") == 0) {
            huge = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    benchmark::RegisterBenchmark("BM_StreamingOpenVersusTreeRead", BM_StreamingOpenVersusTreeRead)
        ->Arg(100'000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
    if (huge) {
        benchmark::RegisterBenchmark("BM_StreamingOpenVersusTreeRead",
                                     BM_StreamingOpenVersusTreeRead)
            ->Arg(1'000'000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
