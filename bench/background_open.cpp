// The import dialog while a project opens slowly (Server.OpenProject delayed by 2 s).
//
// BM_ClickToFrame/pending:0 and /pending:1: a click on a browser row and the painting of the
// frame that shows it, with nothing pending and while the delayed open runs on a worker. The
// "ratio" counter of /pending:1 is its time in units of /pending:0's (target <= 1.5).
// BM_CancelDuringOpen: Cancel clicked while the delayed open runs, to RunModal's return;
// "cancel_ms" is the figure (target < 100 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/intrusive_ptr.hpp>
#include <chrono>
#include <filesystem>

#include "moxcore/filesupport/Dir.h"
#include "moxcore/proplist/PropList.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/render/Renderer.h"
#include "moxui/utility/OS_ResourceManager.h"
#include "tessel/BuiltInServers.h"
#include "tessel/Faults.h"
#include "tesselui/ServerLookup.h"
#include "tesselui/TesselImportDialog.h"
#include "vell/sharedui/UIShellFileNode.h"
#include "vell/sharedui/UIShellTrackView.h"
#include "vell/trackview/MOXPlatformView.h"
#include "vell/trackview/TrackView.h"

namespace {

using Clock = std::chrono::steady_clock;
using tesselui::TesselImportDialog;

const std::filesystem::path kSamples = std::filesystem::path(TESSEL_SOURCE_DIR) / "samples";
double idleClickSeconds = 0.0;

struct Dialog {
    Dialog()
        : resources(moxui::utility::OS_ResourceManager::ForAddress(
              reinterpret_cast<const void*>(&tesselui::FindServerForProject))) {
        vell::sharedui::UIShellTrackView::SetDefaultRootFolders(
            {moxcore::filesupport::Dir(kSamples)});
        for (const tessel::Server& server : tessel::GetBuiltInServers()) {
            servers.push_back({server, 0});
        }
        dialog.reset(new TesselImportDialog(servers, server, project, selection, nullptr,
                                            &resources, "ImportLiveCompDlog", u"Import", &settings,
                                            nullptr, true, {}));
        dialog->DoInitialSizing();
    }
    ~Dialog() { vell::sharedui::UIShellTrackView::SetDefaultRootFolders({}); }

    vell::sharedui::UIShellTrackView& Browser() {
        auto* track =
            TesselImportDialog::GetTrackViewForNode(dialog->GetNodeForID("ShellView").get());
        return *static_cast<vell::sharedui::UIShellTrackView*>(track->GetOverlays().front());
    }
    // Clicks the row of a sample in the browser, without waiting for what it starts.
    void ClickSample(moxui::backend::HeadlessDriver& driver, const char* name) {
        vell::sharedui::UIShellTrackView& browser = Browser();
        auto* node = browser.RevealFile(moxcore::filesupport::File(kSamples / name));
        auto* platform = dynamic_cast<vell::trackview::MOXPlatformView*>(
            browser.GetTrackView()->GetPlatformView());
        driver.Click(platform->ConvertToWindow(browser.GetGeometry().RowClickPoint(node)));
    }

    moxui::utility::OS_ResourceManager resources;
    tesselui::ServerList servers;
    tessel::Server server;
    tessel::Project project;
    tesselui::SourceSelection selection;
    moxcore::proplist::PropList settings;
    boost::intrusive_ptr<TesselImportDialog> dialog;
};

void BM_ClickToFrame(benchmark::State& state) {
    const bool pending = state.range(0) != 0;
    moxui::backend::HeadlessBackend backend;
    moxui::backend::ScopedDisplayBackend current(backend);
    tessel::faults::Clear();
    if (pending) {
        tessel::faults::Load("Server.OpenProject@*=delay:2000");
    }
    Dialog shown;
    moxui::backend::HeadlessDriver driver(*shown.dialog);
    driver.SetWaitsForIdle(false);
    if (pending) {
        shown.ClickSample(driver, "Trailer.kinemoproj");
    }
    bool toggle = false;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // A click on the other sample's row takes the selection there: a change a person sees.
        shown.ClickSample(driver, toggle ? "Trailer.kinemoproj" : "Edit.vireoproj");
        backend.GetTaskQueue()->RunReady();
        benchmark::DoNotOptimize(moxui::render::RenderWindow(*shown.dialog, 1.0f));
        total += std::chrono::duration<double>(Clock::now() - start).count();
        toggle = !toggle;
        if (!pending) {
            backend.GetTaskQueue()->WaitForIdle(Clock::now() + std::chrono::seconds(30));
        }
    }
    const double perClick = total / static_cast<double>(state.iterations());
    if (!pending) {
        idleClickSeconds = perClick;
    } else if (idleClickSeconds > 0.0) {
        state.counters["ratio"] = perClick / idleClickSeconds;
    }
    state.counters["click_to_frame_ms"] = perClick * 1000.0;
    tessel::faults::Clear();
}
BENCHMARK(BM_ClickToFrame)->ArgName("pending")->Arg(0)->Arg(1)->Iterations(20);

void BM_CancelDuringOpen(benchmark::State& state) {
    double worst = 0.0;
    for (auto _ : state) {
        moxui::backend::HeadlessBackend backend;
        moxui::backend::ScopedDisplayBackend current(backend);
        tessel::faults::Clear();
        tessel::faults::ResetCounters();
        tessel::faults::Load("Server.OpenProject@*=delay:2000");
        Dialog shown;
        Clock::time_point clicked;
        backend.SetDriver([&](moxui::ui::UI_Dialog& running) {
            moxui::backend::HeadlessDriver driver(running);
            driver.SetWaitsForIdle(false);
            shown.ClickSample(driver, "Trailer.kinemoproj");
            while (tessel::faults::GetCallCount("Server.OpenProject") == 0) {
                backend.GetTaskQueue()->RunReady();
            }
            clicked = Clock::now();
            driver.ClickNode("CancelButton");
        });
        shown.dialog->RunModal();
        const double seconds = std::chrono::duration<double>(Clock::now() - clicked).count();
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
        tessel::faults::Clear();
        // The backend's end (not timed) waits for the worker's delayed open.
    }
    state.counters["cancel_ms"] = worst * 1000.0;
}
BENCHMARK(BM_CancelDuringOpen)->Iterations(3)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
