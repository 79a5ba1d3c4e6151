// The import dialog's first frame natively on Wayland against X11, on the same machine: one
// virtual X display, with weston's x11 backend nested in it for the Wayland side. Each
// iteration runs bench_import_dialog's window variant once under each, in a fresh process (a
// process picks its video driver once), and reads its "first_frame_ms". The "ratio" counter is
// Wayland's time in units of X11's (target <= 1.5). Registered only where weston is installed.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/CommandTools.h"
#include "support/VirtualDisplay.h"
#include "support/WaylandCompositor.h"

namespace {

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The mean first frame, in ms, of one run of the import dialog benchmark's window variant
// under `environment` (an env command's prefix).
double FirstFrameMs(const std::string& environment) {
    const std::string command = environment + " SDL_VIDEODRIVER= " + TESSEL_IMPORT_DIALOG_BENCH +
                                " --benchmark_filter=BM_ImportDialogFirstFrame/window:1"
                                " --benchmark_format=json 2>/dev/null";
    const nlohmann::json report =
        nlohmann::json::parse(testsupport::CommandOutput(command), nullptr, false);
    if (!report.is_object() || report["benchmarks"].empty() ||
        !report["benchmarks"][0].contains("first_frame_ms")) {
        throw std::runtime_error("no first frame from: " + command);
    }
    return report["benchmarks"][0]["first_frame_ms"].get<double>();
}

void BM_FirstFrameWaylandVersusX11(benchmark::State& state) {
    std::optional<testsupport::VirtualDisplay> xserver;
    std::unique_ptr<testsupport::WaylandCompositor> weston;
    try {
        xserver.emplace(1200, 850);
        weston = testsupport::WaylandCompositor::NestedWeston(xserver->Name());
    } catch (const std::runtime_error& error) {
        state.SkipWithError(error.what());
        return;
    }
    const std::string onX11 = "env -u WAYLAND_DISPLAY DISPLAY=" + xserver->Name();
    double x11 = 0;
    double wayland = 0;
    try {
        for (auto _ : state) {
            x11 += FirstFrameMs(onX11);
            wayland += FirstFrameMs(weston->ClientEnvironmentCommand());
        }
    } catch (const std::runtime_error& error) {
        state.SkipWithError(error.what());
        return;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["x11_ms"] = x11 / runs;
    state.counters["wayland_ms"] = wayland / runs;
    state.counters["ratio"] = wayland / x11;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (OnPath("weston") && OnPath("Xvfb")) {
        benchmark::RegisterBenchmark("BM_FirstFrameWaylandVersusX11", BM_FirstFrameWaylandVersusX11)
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    } else {
        std::cerr << argv[0] << ": left out: weston or Xvfb is not installed\n";
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
