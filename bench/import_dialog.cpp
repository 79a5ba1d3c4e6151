// Building the import dialog from its layout, sizing it and laying it out once, against
// reading its layout archive alone (the same resource, parsed into a property list). The
// "ratio" counter of BM_DialogVersusArchive is the whole dialog in units of the archive read;
// "dialog_ms" must stay far under the 100 ms in which a dialog feels instant.
//
// BM_ImportDialogFirstFrame/window:0 and /window:1: the real import dialog, built and sized,
// from RunModal until its first frame is painted: headless (the renderer paints the window into
// a picture) and in a real window when there is a display (skipped without one).
// "first_frame_ms" is the figure to report (target < 100 ms).

#include <benchmark/benchmark.h>

#include <boost/intrusive_ptr.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "moxcore/filesupport/Dir.h"
#include "moxcore/proplist/PropList.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/WindowBackend.h"
#include "moxui/render/Renderer.h"
#include "moxui/ui/ArchiveReader.h"
#include "moxui/utility/OS_ResourceManager.h"
#include "support/WindowBenchmarks.h"
#include "tessel/BuiltInServers.h"
#include "tesselui/ServerLookup.h"
#include "tesselui/TesselImportDialog.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace {

using tesselui::TesselImportDialog;

// The browser lists one small folder rather than the home folder and "/", so the figure is
// the dialog's own and not the disk's.
class Setting {
public:
    Setting()
        : folder(std::filesystem::temp_directory_path() / "tessel-bench-import-dialog"),
          resources(moxui::utility::OS_ResourceManager::ForAddress(
              reinterpret_cast<const void*>(&tesselui::FindServerForProject))) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Edit.vireoproj") << "placeholder\n";
        std::ofstream(folder / "Trailer.kinemoproj") << "placeholder\n";
        vell::sharedui::UIShellTrackView::SetDefaultRootFolders(
            {moxcore::filesupport::Dir(folder)});
        for (const tessel::Server& server : tessel::GetBuiltInServers()) {
            servers.push_back({server, 0});
        }
    }
    ~Setting() {
        vell::sharedui::UIShellTrackView::SetDefaultRootFolders({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void BuildSizeAndLayOut() {
        tessel::Server server;
        tessel::Project project;
        tesselui::SourceSelection selection;
        moxcore::proplist::PropList settings;
        boost::intrusive_ptr<TesselImportDialog> dialog(new TesselImportDialog(
            servers, server, project, selection, nullptr, &resources, "ImportLiveCompDlog",
            u"Import Tessel Source", &settings, nullptr, true, {}));
        dialog->DoInitialSizing();
        moxcore::geom::Rect32 rect = dialog->UI_GetGlobalStructureRect();
        rect.width += 200;
        rect.height += 100;
        dialog->UI_SetGlobalStructureRect(rect);  // one relayout through the size change
        benchmark::DoNotOptimize(dialog->GetTesselTrackView());
    }

    // A built and sized dialog for a modal run; its outputs live in the setting.
    boost::intrusive_ptr<TesselImportDialog> BuildAndSize() {
        boost::intrusive_ptr<TesselImportDialog> dialog(new TesselImportDialog(
            servers, runServer, runProject, runSelection, nullptr, &resources, "ImportLiveCompDlog",
            u"Import Tessel Source", &runSettings, nullptr, true, {}));
        dialog->DoInitialSizing();
        return dialog;
    }

    void ReadArchive() {
        moxcore::proplist::PropList layout =
            moxui::ui::ArchiveReader::LoadLayout(resources, "ImportLiveCompDlog");
        benchmark::DoNotOptimize(layout);
    }

private:
    std::filesystem::path folder;
    moxui::utility::OS_ResourceManager resources;
    tesselui::ServerList servers;
    tessel::Server runServer;
    tessel::Project runProject;
    tesselui::SourceSelection runSelection;
    moxcore::proplist::PropList runSettings;
    moxui::backend::HeadlessBackend backend;
    moxui::backend::ScopedDisplayBackend current{backend};
};

template <typename Work>
double SecondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadLayoutArchive(benchmark::State& state) {
    Setting setting;
    for (auto _ : state) {
        setting.ReadArchive();
    }
}

void BM_BuildSizeAndLayOutDialog(benchmark::State& state) {
    Setting setting;
    for (auto _ : state) {
        setting.BuildSizeAndLayOut();
    }
}

// Both in every iteration, so the ratio compares them under the same machine load.
void BM_DialogVersusArchive(benchmark::State& state) {
    Setting setting;
    double archiveSeconds = 0;
    double dialogSeconds = 0;
    for (auto _ : state) {
        archiveSeconds += SecondsOf([&] { setting.ReadArchive(); });
        dialogSeconds += SecondsOf([&] { setting.BuildSizeAndLayOut(); });
    }
    state.counters["ratio"] = dialogSeconds / archiveSeconds;
    state.counters["archive_ms"] = 1000 * archiveSeconds / double(state.iterations());
    state.counters["dialog_ms"] = 1000 * dialogSeconds / double(state.iterations());
}

constexpr std::chrono::milliseconds kDisplaySettling{100};

void BM_ImportDialogFirstFrame(benchmark::State& state) {
    const bool window = state.range(0) == 1;
    Setting setting;  // makes the headless backend current
    std::unique_ptr<moxui::backend::WindowBackend> windowBackend;
    std::optional<moxui::backend::ScopedDisplayBackend> windowScope;
    if (window) {
        std::string reason;
        windowBackend = moxui::backend::CreateWindowBackend(&reason);
        if (!windowBackend) {
            state.SkipWithError(("no window backend: " + reason).c_str());
            return;
        }
        windowScope.emplace(*windowBackend);
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point painted;
    const auto closeAtFirstFrame = [&](moxui::ui::UI_Dialog& dialog, std::int32_t) {
        painted = Clock::now();
        dialog.DefaultCloseCancel();
    };
    moxui::backend::HeadlessBackend headless;
    std::optional<moxui::backend::ScopedDisplayBackend> headlessScope;
    if (window) {
        windowBackend->SetFrameObserver(closeAtFirstFrame);
    } else {
        headless.SetDriver([&](moxui::ui::UI_Dialog& dialog) {
            benchmark::DoNotOptimize(moxui::render::RenderWindow(dialog));
            closeAtFirstFrame(dialog, 1);
        });
        headlessScope.emplace(headless);
    }
    double total = 0;
    for (auto _ : state) {
        auto dialog = setting.BuildAndSize();
        if (window) {
            // A dialog a person opens finds the display idle: the last one's close is drawn
            // by then (a compositor repaints the screen it uncovered), so each iteration
            // starts from an idle display and not in the middle of that repaint.
            std::this_thread::sleep_for(kDisplaySettling);
        }
        const auto start = Clock::now();
        dialog->RunModal();
        const double one = std::chrono::duration<double>(painted - start).count();
        total += one;
        state.SetIterationTime(one);
    }
    state.counters["first_frame_ms"] = 1000 * total / static_cast<double>(state.iterations());
}

BENCHMARK(BM_ReadLayoutArchive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildSizeAndLayOutDialog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialogVersusArchive)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ImportDialogFirstFrame)
    ->Arg(0)
    ->ArgName("window")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, [] {
        benchmark::RegisterBenchmark("BM_ImportDialogFirstFrame", BM_ImportDialogFirstFrame)
            ->Arg(1)
            ->ArgName("window")
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    });
}
