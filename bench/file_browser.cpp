// The file browser listing one folder of 20,000 files of which 10% are of its file type.
//
// BM_FileBrowserListing: each iteration builds the browser anew over the folder and expands it,
// which reads the folder and makes an entry for each matching file (2,000). "browser_ms" is
// that time; "listing_ms" is a bare std::filesystem listing of the same folder with the same
// extension test, and "ratio" the first over the second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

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
    Folder() {
        path = fs::temp_directory_path() /
               ("vell-bench-browser-" + std::to_string(std::random_device()()));
        fs::create_directories(path);
        for (int i = 0; i < kFiles; ++i) {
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

}  // namespace

BENCHMARK_MAIN();
