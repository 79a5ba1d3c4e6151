// OK against Cancel in the select dialog, each a whole tessel-host process over a generated
// project of 300,000 items (3,000 containers, three levels): the dialog's tree opens the project,
// a source is selected, then OK (or Cancel). OK opens the project once more for its outputs;
// with the server sharing the table the tree loaded, that costs no second read. "ok_vs_cancel"
// is the figure (goal: at most 1.15), on the embedded server (/linkd:0) and through a
// tessel-linkd the host spawns (/linkd:1). The host is TESSEL_HOST, else this build tree's.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path Host() {
    if (const char* named = std::getenv("TESSEL_HOST")) {
        return named;
    }
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "host" / "tessel-host";
}

// Runs the host with `args`, its output into `out`; the exit status.
int RunHost(const std::vector<std::string>& args, const fs::path& out) {
    const std::string host = Host().string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(host.c_str())};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        if (std::freopen(out.c_str(), "w", stdout) == nullptr) {
            ::_exit(126);
        }
        ::execv(host.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The project, the scripts and the host's output, in a folder removed at exit.
class Setting {
public:
    Setting()
        : folder(fs::temp_directory_path() / ("bench-dialog-ok-" + std::to_string(::getpid()))) {
        fs::create_directories(folder);
        project = folder / "big.kinemoproj";
        if (RunHost({"make-project", project.string(), "--items", "300000", "--containers", "3000",
                     "--depth", "3"},
                    folder / "made.txt") != 0) {
            throw std::runtime_error("make-project failed: " + Host().string());
        }
        // The first source the tree shows at its top.
        Write("tree.txt", "tree\ncancel\n");
        RunHost(Args("tree.txt", false), folder / "tree-out.txt");
        std::istringstream lines(ReadAll(folder / "tree-out.txt"));
        for (std::string line; std::getline(lines, line) && source.empty();) {
            const auto event = nlohmann::json::parse(line, nullptr, false);
            if (!event.is_object() || event.value("event", "") != "tree") {
                continue;
            }
            for (const auto& entry : event["entries"]) {
                if (entry.value("kind", "") == "source") {
                    source = entry.value("name", "");
                    break;
                }
            }
        }
        if (source.empty()) {
            throw std::runtime_error("the tree shows no source");
        }
        Write("ok.txt", "select \"" + source + "\"\nok\n");
        Write("cancel.txt", "select \"" + source + "\"\ncancel\n");
    }
    ~Setting() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    std::vector<std::string> Args(const std::string& script, bool linkd) const {
        std::vector<std::string> args = {"--no-settings", "--script", (folder / script).string()};
        if (linkd) {
            args.push_back("--spawn-linkd");
        }
        args.insert(args.end(), {"select", project.string()});
        return args;
    }

    // One whole process; checks that the script did what it should.
    double Time(const std::string& script, bool linkd, const char* expected) const {
        const fs::path out = folder / "out.txt";
        const auto start = Clock::now();
        RunHost(Args(script, linkd), out);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const std::string text = ReadAll(out);
        // Every project closed again by the time the host exits.
        if (text.find(expected) == std::string::npos ||
            text.find("script-error") != std::string::npos ||
            text.find("\"open_projects\":0") == std::string::npos) {
            throw std::runtime_error("unexpected host output: " + text.substr(0, 2000));
        }
        return seconds;
    }

private:
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(folder / name) << text;
    }

    fs::path folder;
    fs::path project;
    std::string source;
};

const Setting& TheSetting() {
    static const Setting setting;
    return setting;
}

void BM_SelectOkVersusCancel(benchmark::State& state) {
    const bool linkd = state.range(0) != 0;
    double ok = 0;
    double cancel = 0;
    try {
        const Setting& setting = TheSetting();
        for (auto _ : state) {
            cancel += setting.Time("cancel.txt", linkd, "\"value\":false");
            const double seconds = setting.Time("ok.txt", linkd, "\"value\":true");
            ok += seconds;
            state.SetIterationTime(seconds);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["ok_vs_cancel"] = ok / cancel;
    state.counters["cancel_ms"] = 1000 * cancel / double(state.iterations());
}
// Each process reads the project at least once: a few iterations are enough.
BENCHMARK(BM_SelectOkVersusCancel)
    ->ArgName("linkd")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
