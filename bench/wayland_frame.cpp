// The import dialog's first frame natively on Wayland against X11, on the same machine: one
// virtual X display, with weston's x11 backend nested in it for the Wayland side. Each
// iteration runs bench_import_dialog's window variant once under each, in a fresh process (a
// process picks its video driver once), and reads its "first_frame_ms". The "ratio" counter is
// Wayland's time in units of X11's (target <= 1.5). Registered only where weston is installed.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Xvfb on a display number it picks itself (-displayfd), for the life of the object.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) {
            throw std::runtime_error("cannot make a pipe for Xvfb");
        }
        process = fork();
        if (process == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1200x850x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (process < 0 || number.empty()) {
            throw std::runtime_error("Xvfb did not come up");
        }
        name = ":" + number;
    }
    ~Xvfb() {
        kill(process, SIGTERM);
        waitpid(process, nullptr, 0);
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& Name() const { return name; }

private:
    pid_t process = -1;
    std::string name;
};

// weston nested in `display`, its socket in a runtime folder of its own.
class NestedWeston {
public:
    explicit NestedWeston(const std::string& display)
        : runtime(std::filesystem::temp_directory_path() /
                  ("tessel-bench-wayland-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        process = fork();
        if (process == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            const std::string log = "--log=" + (runtime / "weston.log").string();
            execlp("weston", "weston", "--backend=x11-backend.so", "--socket=bench-0",
                   "--width=1200", "--height=850", "--idle-time=0", log.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(runtime / "bench-0.lock")) {
            if (process < 0 || std::chrono::steady_clock::now() > deadline ||
                waitpid(process, nullptr, WNOHANG) != 0) {
                throw std::runtime_error("weston did not come up");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~NestedWeston() {
        kill(process, SIGTERM);
        waitpid(process, nullptr, 0);
        std::filesystem::remove_all(runtime);
    }
    NestedWeston(const NestedWeston&) = delete;
    NestedWeston& operator=(const NestedWeston&) = delete;

    std::string Environment() const {
        return "env -u DISPLAY XDG_RUNTIME_DIR=" + runtime.string() + " WAYLAND_DISPLAY=bench-0";
    }

private:
    std::filesystem::path runtime;
    pid_t process = -1;
};

// The mean first frame, in ms, of one run of the import dialog benchmark's window variant
// under `environment` (an env command's prefix).
double FirstFrameMs(const std::string& environment) {
    const std::string command = environment + " SDL_VIDEODRIVER= " + TESSEL_IMPORT_DIALOG_BENCH +
                                " --benchmark_filter=BM_ImportDialogFirstFrame/window:1"
                                " --benchmark_format=json 2>/dev/null";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
            text.append(buffer, n);
        }
        pclose(pipe);
    }
    const nlohmann::json report = nlohmann::json::parse(text, nullptr, false);
    if (!report.is_object() || report["benchmarks"].empty() ||
        !report["benchmarks"][0].contains("first_frame_ms")) {
        throw std::runtime_error("no first frame from: " + command);
    }
    return report["benchmarks"][0]["first_frame_ms"].get<double>();
}

void BM_FirstFrameWaylandVersusX11(benchmark::State& state) {
    std::optional<Xvfb> xserver;
    std::optional<NestedWeston> weston;
    try {
        xserver.emplace();
        weston.emplace(xserver->Name());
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
            wayland += FirstFrameMs(weston->Environment());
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
