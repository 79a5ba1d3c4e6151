// What loading libtesselui.so costs a host: the time of the dlopen and the shared objects it
// adds, in a fresh process each time (a plain C probe that has loaded nothing but the C library).
//
// Two loads side by side in every iteration: the library alone, as a host loads it now (the
// window stack stays out until a dialog needs it), and the library with its window module, the
// objects the library mapped at once when it linked SDL and the accessibility bridge itself.
// ratio = library alone / library with the window stack, in time; the counters give the objects
// each adds (the target for the library alone: at most 45, none of SDL or audio).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Load {
    double seconds = 0;
    int objects = 0;
    int windowStack = 0;  // of those, how many are SDL's, audio's or AT-SPI's
};

// Runs the probe on `libraries` and reads what it printed; objects is -1 when it failed.
Load Probe(const std::vector<std::string>& libraries) {
    Load load{0, -1, 0};
    int out[2];
    if (pipe(out) != 0) {
        return load;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> words = {LOAD_PROBE};
    words.insert(words.end(), libraries.begin(), libraries.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, LOAD_PROBE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string output;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, std::size_t(got));
    }
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return load;
    }
    const std::regex stack(
        "/lib(SDL2|pulse|asound|sndfile|FLAC|vorbis|opus|mpg123|mp3lame|atk-bridge|atspi|dbus-1)"
        "[^/]*$");
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("added ", 0) == 0) {
            load.objects = std::stoi(line.substr(6));
        } else if (line.rfind("seconds ", 0) == 0) {
            load.seconds = std::stod(line.substr(8));
        } else if (std::regex_search(line, stack)) {
            ++load.windowStack;
        }
    }
    return load;
}

void BM_LoadLibrary(benchmark::State& state) {
    Load alone;
    Load withWindows;
    double aloneSeconds = 0;
    double withWindowsSeconds = 0;
    for (auto _ : state) {
        alone = Probe({TESSELUI_LIBRARY});
        withWindows = Probe({TESSELUI_LIBRARY, WINDOW_MODULE});
        if (alone.objects < 0 || withWindows.objects < 0) {
            state.SkipWithError("the load probe failed");
            return;
        }
        aloneSeconds += alone.seconds;
        withWindowsSeconds += withWindows.seconds;
        state.SetIterationTime(alone.seconds);
    }
    const auto perIteration = [&](double seconds) {
        return 1000 * seconds / double(state.iterations());
    };
    state.counters["ratio"] = aloneSeconds / withWindowsSeconds;
    state.counters["lib_ms"] = perIteration(aloneSeconds);
    state.counters["lib_objects"] = alone.objects;
    state.counters["lib_window_stack"] = alone.windowStack;
    state.counters["with_windows_ms"] = perIteration(withWindowsSeconds);
    state.counters["with_windows_objects"] = withWindows.objects;
}
BENCHMARK(BM_LoadLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
