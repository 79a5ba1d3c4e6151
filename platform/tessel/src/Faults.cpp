/*
 * Turns operation names and settings given as text into fault rules and call counts held by the
 * registry that FaultRegistry::Get() returns. Single rules go through AddRule, which resolves the
 * name and checks the rule first; a rule list is parsed whole and added in one call. A name that
 * FindOperation does not know ends in std::invalid_argument with the registry unchanged.
 */
#include "tessel/Faults.h"

#include <stdexcept>

#include "FaultRegistry.h"

namespace tessel::faults {

namespace {

Operation RequireOperation(const std::string& name) {
    const auto operation = FindOperation(name);
    if (!operation) {
        throw std::invalid_argument("unknown link operation \"" + name + "\"");
    }
    return *operation;
}

void AddRule(const std::string& operation, std::uint64_t call, bool andLater, std::int32_t code,
             std::chrono::milliseconds delay = {}, bool isDelay = false) {
    // The rule is complete and checked before Add, so a refused one leaves nothing behind.
    const FaultRule rule{RequireOperation(operation), call, andLater, code, delay, isDelay};
    CheckRule(rule);
    FaultRegistry::Get().Add({rule});
}

}  // namespace

void Inject(const std::string& operation, std::uint64_t nthCall, std::int32_t code) {
    AddRule(operation, nthCall, false, code);
}

void InjectFrom(const std::string& operation, std::uint64_t firstCall, std::int32_t code) {
    AddRule(operation, firstCall, true, code);
}

void InjectDelay(const std::string& operation, std::uint64_t nthCall,
                 std::chrono::milliseconds delay, bool andLater) {
    if (delay.count() < 0) {
        throw std::invalid_argument("a delay must not be negative");
    }
    // The code stays 0 because `isDelay` marks the rule; a delay of 0 ms passes the check above.
    AddRule(operation, nthCall, andLater, 0, delay, true);
}

void Load(const std::string& text) {
    // Parsed before the registry is touched, so that a bad rule list adds nothing.
    const auto rules = ParseFaultRules(text);
    FaultRegistry::Get().Add(rules);
}

void CountServedCall(const std::string& operation) {
    FaultRegistry::Get().CountCall(RequireOperation(operation));
}

void Clear() {
    FaultRegistry::Get().Clear();
}

void ResetCounters() {
    FaultRegistry::Get().ResetCounters();
}

std::uint64_t GetCallCount(const std::string& operation) {
    return FaultRegistry::Get().GetCallCount(RequireOperation(operation));
}

}  // namespace tessel::faults
