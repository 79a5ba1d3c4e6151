/*
 * Reads the process's own entries under /proc afresh on each call, so two results can differ as
 * threads and libraries come and go. The counting and matching functions filter what the two
 * listing functions return, and PollUntil can repeat such a check until it holds.
 */
#include "support/ProcessFootprint.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace testsupport {

// Anchored at the start of the file name and open at its end, so that versioned names such as
// libSDL2-2.0.so.0 match.
const char* const kWindowStackPattern =
    "^lib(SDL2|pulse|asound|sndfile|FLAC|vorbis|opus|ogg|mpg123|mp3lame|samplerate|atk-bridge|"
    "atspi|dbus-1|decor|wayland|Xss|Xi|Xrandr|Xcursor|xkbcommon)";

std::multiset<std::string> ThreadNames() {
    std::multiset<std::string> names;
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        // A thread that ended meanwhile leaves an unreadable entry: it is not counted.
        if (std::getline(comm, name)) {
            names.insert(name);
        }
    }
    return names;
}

std::size_t CountThreadsNamed(const std::string& name) {
    return ThreadNames().count(name);
}

std::set<std::string> MappedSharedObjects() {
    std::set<std::string> objects;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // The path is the last field and begins at the line's first slash; anonymous mappings and
        // entries such as [heap] have none.
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos) {
            continue;
        }
        const std::string path = line.substr(slash);
        if (std::filesystem::path(path).filename().string().find(".so") != std::string::npos) {
            // A library is usually mapped in several segments, one line each; the set keeps its
            // path once.
            objects.insert(path);
        }
    }
    return objects;
}

std::set<std::string> MappedSharedObjectsMatching(const std::string& pattern) {
    const std::regex matching(pattern);
    std::set<std::string> found;
    for (const std::string& path : MappedSharedObjects()) {
        if (std::regex_search(std::filesystem::path(path).filename().string(), matching)) {
            found.insert(path);
        }
    }
    return found;
}

bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            // One last check, so a condition that came true during the final sleep still counts.
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace testsupport
