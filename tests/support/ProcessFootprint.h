#pragma once

#include <chrono>
#include <functional>
#include <set>
#include <string>

namespace testsupport {

// What this process holds, as the kernel lists it: its threads (/proc/self/task) and the files
// it has mapped (/proc/self/maps).

// The names (comm) of the process's threads, one entry per thread.
std::multiset<std::string> ThreadNames();
std::size_t CountThreadsNamed(const std::string& name);

// The paths of the shared objects mapped now.
std::set<std::string> MappedSharedObjects();
// Those whose file name matches `pattern` (an ECMAScript regular expression).
std::set<std::string> MappedSharedObjectsMatching(const std::string& pattern);

// The libraries of the window and audio stacks a process must not map before it shows a window:
// SDL, the sound servers' and codecs' libraries, the AT-SPI bridge and D-Bus.
extern const char* const kWindowStackPattern;

// Polls `condition` until it holds or `limit` passed; returns whether it held. For what other
// threads finish on their own (a thread ending), which nothing can be waited on for.
bool PollUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace testsupport
