// The GTK bookmarks the file browser offers as places, read from a file of many lines.
//
// BM_ManyBookmarks: each iteration reads a bookmarks file of 5,000 distinct existing folders and
// one of 50,000 (every line a different path, each once), as the browser does before the dialog
// opens. "small_ms" and "large_ms" are the two reads; "ratio" the second over the first: about
// 10 when the cost grows with the lines, about 100 when each line is checked against all before.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "vell/sharedui/ShellPlaces.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFolders = 250;

class Bookmarks {
public:
    Bookmarks() {
        path = fs::temp_directory_path() /
               ("vell-bench-places-" + std::to_string(std::random_device()()));
        for (int i = 0; i < kFolders; ++i) {
            fs::create_directories(path / ("d" + std::to_string(i)));
        }
    }
    ~Bookmarks() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    Bookmarks(const Bookmarks&) = delete;
    Bookmarks& operator=(const Bookmarks&) = delete;

    // A file of `lines` distinct paths, all existing folders: "dI/../dJ" names dJ anew.
    fs::path Write(int lines) const {
        const fs::path file = path / ("bookmarks-" + std::to_string(lines));
        std::ofstream out(file);
        for (int line = 0; line < lines; ++line) {
            const fs::path folder = path / ("d" + std::to_string(line / kFolders)) / ".." /
                                    ("d" + std::to_string(line % kFolders));
            gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, nullptr);
            out << uri << "\n";
            g_free(uri);
        }
        return file;
    }

    fs::path path;
};

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_ManyBookmarks(benchmark::State& state) {
    const Bookmarks bookmarks;
    const fs::path small = bookmarks.Write(5000);
    const fs::path large = bookmarks.Write(50000);
    double smallMs = 0;
    double largeMs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(vell::sharedui::BookmarkedFolders(small));
        smallMs += Milliseconds(Clock::now() - start);
        start = Clock::now();
        benchmark::DoNotOptimize(vell::sharedui::BookmarkedFolders(large));
        largeMs += Milliseconds(Clock::now() - start);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["small_ms"] = smallMs / n;
    state.counters["large_ms"] = largeMs / n;
    state.counters["ratio"] = largeMs / smallMs;
}
BENCHMARK(BM_ManyBookmarks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
