/*
 * Numbers the calls of each operation across the process and makes those that match a rule wait,
 * throw a LinkError, or both. CountCall bumps an atomic counter and takes the mutex only when
 * hasRules says there is something to match. Rules come from the environment on first use and
 * later through Add; clearing them and resetting the counters are independent.
 */
#include "FaultRegistry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "tessel/LinkError.h"

namespace tessel::faults {

std::optional<Operation> FindOperation(std::string_view name) {
    for (std::size_t i = 0; i < kOperationCount; ++i) {
        if (kOperationNames[i] == name) {
            return static_cast<Operation>(i);
        }
    }
    return std::nullopt;
}

void CountCall(Operation operation) {
    FaultRegistry::Get().CountCall(operation);
}

std::size_t CallsBeforeFault(Operation operation, std::size_t calls) {
    return FaultRegistry::Get().CallsBeforeFault(operation, calls);
}

FaultRegistry& FaultRegistry::Get() {
    static FaultRegistry registry;
    return registry;
}

FaultRegistry::FaultRegistry() {
    LoadEnvironment();
}

void FaultRegistry::LoadEnvironment() {
    const char* text = std::getenv("TESSEL_FAULTS");
    if (text == nullptr) {
        return;
    }
    // Parsing finishes before Add runs, so one bad entry drops the whole variable and the process
    // goes on without its rules.
    try {
        Add(ParseFaultRules(text));
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "tessel: TESSEL_FAULTS ignored: %s\n", error.what());
    }
}

void FaultRegistry::CountCall(Operation operation) {
    const auto index = static_cast<std::size_t>(operation);
    // Counted even while no rule exists: after three calls, a new rule for call 5 fires on the
    // second call from then.
    const std::uint64_t callNumber = counters[index].fetch_add(1) + 1;
    if (!hasRules.load(std::memory_order_acquire)) {
        return;
    }
    std::optional<std::int32_t> code;
    std::chrono::milliseconds delay{0};
    {
        std::lock_guard lock(mutex);
        for (const FaultRule& rule : rules) {
            if (!rule.Matches(operation, callNumber)) {
                continue;
            }
            // Delays add up wherever they are listed; the first error rule that matches is the
            // one thrown, after them.
            if (rule.IsDelay()) {
                delay += rule.delay;
            } else if (!code) {
                code = rule.code;
            }
        }
    }
    if (delay.count() > 0) {
        // Outside the lock: other threads' calls go on counting while this one waits.
        std::this_thread::sleep_for(delay);
    }
    if (code) {
        throw LinkError(*code, "injected fault at call " + std::to_string(callNumber) + " of " +
                                   std::string(kOperationNames[index]));
    }
}

// Looks ahead without counting anything. The answer holds only until another thread counts a call
// of the same operation or the rules change.
std::size_t FaultRegistry::CallsBeforeFault(Operation operation, std::size_t calls) const {
    if (!hasRules.load(std::memory_order_acquire)) {
        return calls;
    }
    const std::uint64_t counted = counters[static_cast<std::size_t>(operation)].load();
    std::lock_guard lock(mutex);
    std::size_t before = calls;
    for (const FaultRule& rule : rules) {
        if (rule.IsDelay() || rule.operation != operation) {
            continue;
        }
        // The first call numbered `counted + 1` on that the rule names.
        const std::uint64_t first = std::max(rule.call, counted + 1);
        // An exact rule whose call has passed no longer matches, as `first` lies beyond it. With 3
        // calls counted and a rule for call 5, `first` is 5 and 5 - 3 - 1 = 1 call still gets
        // through.
        if (rule.Matches(operation, first) && first - counted - 1 < before) {
            before = static_cast<std::size_t>(first - counted - 1);
        }
    }
    return before;
}

void FaultRegistry::Add(const std::vector<FaultRule>& newRules) {
    std::lock_guard lock(mutex);
    rules.insert(rules.end(), newRules.begin(), newRules.end());
    hasRules.store(!rules.empty(), std::memory_order_release);
}

void FaultRegistry::Clear() {
    std::lock_guard lock(mutex);
    rules.clear();
    hasRules.store(false, std::memory_order_release);
}

// Rules stay in place, and numbering restarts at 1, so an exact rule that has fired can fire
// again.
void FaultRegistry::ResetCounters() {
    for (auto& counter : counters) {
        counter.store(0);
    }
}

std::uint64_t FaultRegistry::GetCallCount(Operation operation) const {
    return counters[static_cast<std::size_t>(operation)].load();
}

}  // namespace tessel::faults
