// Reading a 100,000-item project file with ReadPropList against a bare expat pass with no-op
// handlers over the same bytes. The "ratio" counter of BM_ReadVersusBareExpat is the cost of
// the property-list reader in units of the bare pass; the goal is at most 2.0.

#include <benchmark/benchmark.h>
#include <expat.h>

#include <chrono>
#include <string>

#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/Guid.h"

namespace {

using moxcore::proplist::PropList;

// The product is 100,000 sources. The containers are items too, so the file holds 1,000 more named
// lists on top of that.
constexpr int kContainers = 1000;
constexpr int kSourcesPerContainer = 100;

PropList MakeItem(std::int32_t type, const std::u16string& name) {
    PropList item;
    item.SetInt32("type", type);
    item.SetUString("name", name);
    // Each item gets its own freshly generated GUID, so the file's text differs between runs of
    // the program.
    item.SetString("guid", moxcore::utility::Guid::Generate().ToString());
    return item;
}

std::u16string Numbered(const std::u16string& prefix, int n) {
    const std::string digits = std::to_string(n);
    // The digits are ASCII, so copying each char into a char16_t gives the right UTF-16 text
    // without a conversion.
    return prefix + std::u16string(digits.begin(), digits.end());
}

PropList MakeContainer(int index) {
    PropList container = MakeItem(1, Numbered(u"Folder ", index));
    PropList& children = container.SetList("children");
    children.SetUInt32("count", kSourcesPerContainer);
    for (int i = 0; i < kSourcesPerContainer; ++i) {
        // Since i stays below 100, a step of 1000 per container keeps the numbers distinct:
        // container 2 holds 2000 to 2099 and container 3 starts at 3000. The accented letter puts
        // non-ASCII text in every source name.
        children.SetList("child-" + std::to_string(i),
                         MakeItem(0, Numbered(u"Composition S\u00E9quence ", index * 1000 + i)));
    }
    return container;
}

// The project-file form: "TesselProject" 1 and a root container without name or guid.
const std::string& ProjectFile() {
    // Built once, on the first call, and shared by all the benchmarks. They call this before their
    // loops, which keeps the building out of the measured time.
    static const std::string bytes = [] {
        PropList project;
        project.SetUInt32("TesselProject", 1);
        PropList& root = project.SetList("root");
        root.SetInt32("type", 1);
        PropList& children = root.SetList("children");
        children.SetUInt32("count", kContainers);
        for (int i = 0; i < kContainers; ++i) {
            children.SetList("child-" + std::to_string(i), MakeContainer(i));
        }
        return moxcore::proplist::WritePropList(project);
    }();
    return bytes;
}

// Registered though empty, so that the baseline includes expat's calls for elements and text.
void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoText(void*, const XML_Char*, int) {}

bool BareExpatPass(const std::string& bytes) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetElementHandler(parser, &NoStart, &NoEnd);
    XML_SetCharacterDataHandler(parser, &NoText);
    // The whole file goes in as one final buffer, so a truncated document counts as an error.
    // Expat takes the length as an int, which limits the file to less than 2 GiB.
    const bool ok =
        XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

void BM_BareExpat(benchmark::State& state) {
    const std::string& bytes = ProjectFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(BareExpatPass(bytes));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_ReadPropList(benchmark::State& state) {
    const std::string& bytes = ProjectFile();
    for (auto _ : state) {
        // The list lives inside the loop body, so destroying it is timed along with reading.
        PropList list = moxcore::proplist::ReadPropList(bytes);
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

template <typename Work>
double SecondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both passes in every iteration, so the ratio compares them under the same machine load.
void BM_ReadVersusBareExpat(benchmark::State& state) {
    const std::string& bytes = ProjectFile();
    double expatSeconds = 0;
    double readSeconds = 0;
    for (auto _ : state) {
        expatSeconds += SecondsOf([&] { benchmark::DoNotOptimize(BareExpatPass(bytes)); });
        readSeconds += SecondsOf([&] {
            // Local to the lambda, so the list is destroyed before SecondsOf reads the clock
            // again.
            PropList list = moxcore::proplist::ReadPropList(bytes);
            benchmark::DoNotOptimize(list);
        });
    }
    // A ratio of summed times, not a mean of ratios: 30 ms of reading against 20 ms of expat gives
    // 1.5.
    state.counters["ratio"] = readSeconds / expatSeconds;
    state.counters["expat_ms"] = 1000 * expatSeconds / double(state.iterations());
    state.counters["read_ms"] = 1000 * readSeconds / double(state.iterations());
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
}

BENCHMARK(BM_BareExpat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPropList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadVersusBareExpat)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
