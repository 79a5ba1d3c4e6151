// The file browser listing one folder of 20,000 files of which 10% are of its file type.
//
// BM_FileBrowserListing: each iteration builds the browser anew over the folder and expands it,
// which reads the folder and makes an entry for each matching file (2,000). "browser_ms" is
// that time; "listing_ms" is a bare std::filesystem listing of the same folder with the same
// extension test, and "ratio" the first over the second.
//
// BM_HugeFolderFirstRows: a folder of 100,000 files (10% of the browser's type) with a display
// backend current, so the rest of the folder is read on its workers. "first_rows_ms" is the time
// from the expansion to the first screenful of rows being there to paint (their texts read, as a
// paint reads them); "read_1000_ms" a bare read of the folder's first 1,000 directory entries;
// "ratio" the first over the second. The reading left behind is abandoned with the browser after
// each iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/TaskQueue.h"
#include "vell/sharedui/UIShellFolderNode.h"
#include "vell/sharedui/UIShellTrackView.h"
#include "vell/trackview/TrackView.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 20000;
constexpr int kMatching = kFiles / 10;

class Folder {
public:
    explicit Folder(int files = kFiles) {
        path = fs::temp_directory_path() /
               ("vell-bench-browser-" + std::to_string(std::random_device()()));
        fs::create_directories(path);
        for (int i = 0; i < files; ++i) {
            const char* extension = i % 10 == 0 ? ".kinemoproj" : ".txt";
            std::ofstream(path / ("file" + std::to_string(i) + extension));
        }
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    fs::path path;
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double TimeBrowser(const Folder& folder) {
    vell::trackview::TrackView track;
    auto* browser = static_cast<vell::sharedui::UIShellTrackView*>(
        track.InstallOverlay(std::make_unique<vell::sharedui::UIShellTrackView>(&track), false));
    browser->SetRootFolders({moxcore::filesupport::Dir(folder.path)});
    browser->AddFileType(u".kinemoproj", false);
    const auto start = Clock::now();
    browser->Reset();
    browser->ExpandNode(browser->GetRootEntry()->GetChildren().front().get());
    const double elapsed = Seconds(Clock::now() - start);
    if (browser->GetGeometry().RowCount() != kMatching + 1) {
        std::abort();
    }
    return elapsed;
}

double TimeBareListing(const Folder& folder) {
    const auto start = Clock::now();
    int matching = 0;
    for (const auto& entry : fs::directory_iterator(folder.path)) {
        matching += entry.path().extension() == ".kinemoproj" ? 1 : 0;
    }
    const double elapsed = Seconds(Clock::now() - start);
    if (matching != kMatching) {
        std::abort();
    }
    return elapsed;
}

void BM_FileBrowserListing(benchmark::State& state) {
    const Folder folder;
    TimeBareListing(folder);  // warm the directory cache for both
    double browser = 0;
    double listing = 0;
    for (auto _ : state) {
        const double one = TimeBrowser(folder);
        browser += one;
        listing += TimeBareListing(folder);
        state.SetIterationTime(one);
    }
    state.counters["browser_ms"] = 1000 * browser / static_cast<double>(state.iterations());
    state.counters["listing_ms"] = 1000 * listing / static_cast<double>(state.iterations());
    state.counters["ratio"] = browser / listing;
}
BENCHMARK(BM_FileBrowserListing)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kHugeFolder = 100000;
constexpr int kScreenful = 40;
constexpr int kBareEntries = 1000;

double TimeFirstRows(const Folder& folder, moxui::backend::HeadlessBackend& backend) {
    double elapsed = 0;
    {
        vell::trackview::TrackView track;
        auto* browser = static_cast<vell::sharedui::UIShellTrackView*>(track.InstallOverlay(
            std::make_unique<vell::sharedui::UIShellTrackView>(&track), false));
        browser->SetRootFolders({moxcore::filesupport::Dir(folder.path)});
        browser->AddFileType(u".kinemoproj", false);
        const auto start = Clock::now();
        browser->Reset();
        browser->ExpandNode(browser->GetRootEntry()->GetChildren().front().get());
        const auto& geometry = browser->GetGeometry();
        int rows = 0;
        std::u16string text;
        for (auto it = geometry.begin(); it != geometry.end() && rows < kScreenful; ++it, ++rows) {
            (*it)->GetNodeText(0, text);
            benchmark::DoNotOptimize(text);
        }
        elapsed = Seconds(Clock::now() - start);
        if (rows != kScreenful) {
            std::abort();
        }
    }
    // The abandoned reading stops; let it go before the next round.
    backend.GetTaskQueue()->WaitForIdle(Clock::now() + std::chrono::seconds(30));
    return elapsed;
}

double TimeBareRead(const Folder& folder) {
    const auto start = Clock::now();
    int read = 0;
    for (auto it = fs::directory_iterator(folder.path);
         it != fs::directory_iterator() && read < kBareEntries; ++it, ++read) {
        benchmark::DoNotOptimize(it->path().filename().native().size());
    }
    const double elapsed = Seconds(Clock::now() - start);
    if (read != kBareEntries) {
        std::abort();
    }
    return elapsed;
}

void BM_HugeFolderFirstRows(benchmark::State& state) {
    const Folder folder(kHugeFolder);
    moxui::backend::HeadlessBackend backend;
    const moxui::backend::ScopedDisplayBackend current(backend);
    TimeBareRead(folder);
    double firstRows = 0;
    double bare = 0;
    for (auto _ : state) {
        const double one = TimeFirstRows(folder, backend);
        firstRows += one;
        bare += TimeBareRead(folder);
        state.SetIterationTime(one);
    }
    state.counters["first_rows_ms"] = 1000 * firstRows / static_cast<double>(state.iterations());
    state.counters["read_1000_ms"] = 1000 * bare / static_cast<double>(state.iterations());
    state.counters["ratio"] = firstRows / bare;
}
BENCHMARK(BM_HugeFolderFirstRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
