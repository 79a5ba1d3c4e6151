#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "FaultRules.h"

// Internal to libtessel: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace tessel::faults {

// The process's call counters and injected faults, as the fault injection design names them.
// Made on first use, when it also reads TESSEL_FAULTS.
class FaultRegistry {
public:
    static FaultRegistry& Get();

    // Counts the call and throws the first matching rule's LinkError.
    void CountCall(Operation operation);
    std::size_t CallsBeforeFault(Operation operation, std::size_t calls) const;

    void Add(const std::vector<FaultRule>& newRules);
    void Clear();
    void ResetCounters();
    std::uint64_t GetCallCount(Operation operation) const;

private:
    FaultRegistry();
    void LoadEnvironment();

    std::array<std::atomic<std::uint64_t>, kOperationCount> counters{};
    // Set while any rule exists, so that counting stays lock-free in the common case.
    std::atomic<bool> hasRules{false};
    mutable std::mutex mutex;  // guards rules
    std::vector<FaultRule> rules;
};

}  // namespace tessel::faults

#pragma GCC visibility pop
