#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Operation.h"

// Internal to libtessel: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace tessel::faults {

// One injected fault: call number `call` of `operation` (and every later one when `andLater`)
// throws LinkError(code), or, for a delay rule, waits `delay` (zero is allowed: no wait) and
// then proceeds.
struct FaultRule {
    Operation operation;
    std::uint64_t call;
    bool andLater;
    std::int32_t code;
    std::chrono::milliseconds delay{0};
    bool isDelay = false;

    bool IsDelay() const { return isDelay; }

    bool Matches(Operation op, std::uint64_t callNumber) const {
        return op == operation && (andLater ? callNumber >= call : callNumber == call);
    }
};

// Parses "Op@N=CODE;Op@N+=CODE;Op@*=CODE;Op@N=delay:MS;...". Throws std::invalid_argument
// saying which entry is bad.
std::vector<FaultRule> ParseFaultRules(std::string_view text);

// Checks one rule's parts as the API receives them; throws std::invalid_argument.
void CheckRule(const FaultRule& rule);

}  // namespace tessel::faults

#pragma GCC visibility pop
