// The toolkit example hosts' own frame rate while the library's import dialog is open over
// them, against the same host with no dialog, in one run.
//
// BM_HostFrameRate/qt and /gtk: the host (examples/qt_host, examples/gtk_host) runs on the
// display of DISPLAY and repaints every 100 ms, one tick line per repaint. Each repetition counts
// its ticks over kWindow with no dialog, then opens the blocking import with Ctrl+I (xdotool),
// waits until the dialog's window shows, and counts them over kWindow again. The figure is
// "open_over_closed", the ratio of the two rates (target >= 0.9: the host keeps living), with
// "closed_per_s" and "open_per_s" beside it. Without a display, xdotool or a built host, the
// variant is not registered and a note says why.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/CommandTools.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWindow = std::chrono::seconds(3);
constexpr auto kPatience = std::chrono::seconds(30);

bool HasWindowNamed(const std::string& title) {
    return testsupport::CommandOutput("xwininfo -root -tree 2>/dev/null")
               .find('"' + title + "\": (") != std::string::npos;
}

// One host process with its tick lines' arrival times.
class HostProcess {
public:
    explicit HostProcess(const std::string& program) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<std::string> args = {program, "--no-settings"};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        reader = std::thread([this, fd = fds[0]] { Read(fd); });
    }
    ~HostProcess() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (reader.joinable()) {
            reader.join();
        }
    }
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    bool Running() const { return pid > 0; }

    std::size_t TicksBetween(Clock::time_point from, Clock::time_point to) {
        const std::lock_guard lock(mutex);
        std::size_t count = 0;
        for (const Clock::time_point tick : ticks) {
            count += tick >= from && tick < to ? 1 : 0;
        }
        return count;
    }
    std::size_t TickCount() {
        const std::lock_guard lock(mutex);
        return ticks.size();
    }

private:
    void Read(int fd) {
        FILE* in = fdopen(fd, "r");
        char line[512];
        while (in != nullptr && fgets(line, sizeof line, in) != nullptr) {
            if (std::string(line).find("\"event\":\"tick\"") != std::string::npos) {
                const std::lock_guard lock(mutex);
                ticks.push_back(Clock::now());
            }
        }
        if (in != nullptr) {
            fclose(in);
        }
    }

    pid_t pid = -1;
    std::mutex mutex;
    std::vector<Clock::time_point> ticks;
    std::thread reader;
};

bool Await(const std::function<bool()>& condition) {
    return testsupport::AwaitCondition(condition, kPatience);
}

double RateOver(HostProcess& host) {
    const auto start = Clock::now();
    std::this_thread::sleep_until(start + kWindow);
    return static_cast<double>(host.TicksBetween(start, start + kWindow)) /
           std::chrono::duration<double>(kWindow).count();
}

void BM_HostFrameRate(benchmark::State& state, std::string program, std::string title) {
    double closed = 0;
    double open = 0;
    for (auto _ : state) {
        HostProcess host(program);
        if (!host.Running() || !Await([&] { return host.TickCount() >= 5; })) {
            state.SkipWithError(("the host did not start: " + program).c_str());
            return;
        }
        closed = RateOver(host);
        std::system(("xdotool search --sync --name '^" + title +
                     "$' windowfocus --sync key ctrl+i >/dev/null 2>&1")
                        .c_str());
        if (!Await([] { return HasWindowNamed("Import Tessel Source"); })) {
            state.SkipWithError("the import dialog did not open");
            return;
        }
        open = RateOver(host);
        state.SetIterationTime(std::chrono::duration<double>(kWindow).count() * 2);
    }
    state.counters["closed_per_s"] = closed;
    state.counters["open_per_s"] = open;
    state.counters["open_over_closed"] = closed > 0 ? open / closed : 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const char* display = std::getenv("DISPLAY");
    const bool canDrive = display != nullptr && *display != '\0' &&
                          std::system(
                              "command -v xdotool >/dev/null && command -v xwininfo "
                              ">/dev/null") == 0;
    const struct {
        const char* name;
        const char* program;
        const char* title;
    } hosts[] = {{"qt", TESSEL_QT_HOST, "Qt host"}, {"gtk", TESSEL_GTK_HOST, "GTK host"}};
    for (const auto& host : hosts) {
        if (!canDrive) {
            std::cerr << "BM_HostFrameRate/" << host.name
                      << ": skipped, it needs a display (DISPLAY) and xdotool\n";
        } else if (*host.program == '\0' || access(host.program, X_OK) != 0) {
            std::cerr << "BM_HostFrameRate/" << host.name << ": skipped, the host is not built\n";
        } else {
            benchmark::RegisterBenchmark(("BM_HostFrameRate/" + std::string(host.name)).c_str(),
                                         BM_HostFrameRate, std::string(host.program),
                                         std::string(host.title))
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
