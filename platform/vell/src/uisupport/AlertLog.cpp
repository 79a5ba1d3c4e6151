/*
 * Holds the latest alerts in one bounded, process-wide queue, with a count of those pushed out by
 * newer ones, both guarded by one mutex. Get leaves them as they are, while Take and Clear reset
 * both.
 */
#include "vell/uisupport/AlertLog.h"

#include <deque>
#include <mutex>
#include <utility>

namespace vell::uisupport {

namespace {

struct LogState {
    std::mutex mutex;
    std::deque<AlertRecord> records;
    std::size_t dropped = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void AlertLog::Add(AlertRecord record) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // When full, the oldest record makes room, so the size never passes kCapacity.
    if (state.records.size() == kCapacity) {
        state.records.pop_front();
        ++state.dropped;
    }
    state.records.push_back(std::move(record));
}

std::vector<AlertRecord> AlertLog::Get() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return {state.records.begin(), state.records.end()};
}

// Copies and empties under one lock, so a record added meanwhile is not lost. Read DroppedCount
// first if it matters.
std::vector<AlertRecord> AlertLog::Take() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::vector<AlertRecord> taken(state.records.begin(), state.records.end());
    state.records.clear();
    state.dropped = 0;
    return taken;
}

void AlertLog::Clear() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.records.clear();
    state.dropped = 0;
}

std::size_t AlertLog::DroppedCount() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.dropped;
}

}  // namespace vell::uisupport
