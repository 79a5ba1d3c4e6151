/*
 * Turns the text form of injected faults into FaultRule values. ParseFaultRules cuts the text at
 * semicolons and hands each non-empty piece to ParseEntry, which splits it at '@' and '=', fills
 * in the calls and then the effect, and has CheckRule test the result. A bad piece throws
 * std::invalid_argument, so the caller gets all the rules or none.
 */
#include "FaultRules.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <string>

namespace tessel::faults {

namespace {

std::string_view Trim(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A day: longer is a typing mistake, not a test.
constexpr std::uint64_t kMaxDelayMilliseconds = 86'400'000;

[[noreturn]] void Fail(std::string_view entry, const std::string& why) {
    throw std::invalid_argument("bad fault entry \"" + std::string(entry) + "\": " + why);
}

// All of `text` as an unsigned number in `base`; empty when anything else is in it.
std::optional<std::uint64_t> ParseUnsigned(std::string_view text, int base) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    // from_chars stops at the first character it cannot use, so `ptr != end` catches "12x"; a
    // value past 64 bits sets `ec`.
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Decimal (optionally negative) or 0x hex, as the 32-bit pattern of a code.
std::optional<std::int32_t> ParseCode(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const auto value = ParseUnsigned(text.substr(2), 16);
        if (!value || *value > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
        // The step through uint32_t keeps the bit pattern: 0xFFFFFFFF becomes -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
    }
    const bool negative = !text.empty() && text.front() == '-';
    const auto magnitude = ParseUnsigned(negative ? text.substr(1) : text, 10);
    if (!magnitude) {
        return std::nullopt;
    }
    if (negative) {
        // A magnitude of exactly 2^31 is allowed because -2147483648 fits; negating in 64 bits
        // keeps that case from overflowing.
        if (*magnitude > std::uint64_t{1} << 31) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(*magnitude));
    }
    // Decimals above 2147483647 are accepted as bit patterns too, so 4294967295 gives the same
    // code as -1.
    if (*magnitude > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*magnitude));
}

// "N", "N+" (that call and every later one) or "*" (every call).
void ParseCalls(std::string_view entry, std::string_view callText, FaultRule& rule) {
    // Leaves the rule as ParseEntry made it, call 1 with `andLater` set, which matches every call.
    if (callText == "*") {
        return;
    }
    rule.andLater = !callText.empty() && callText.back() == '+';
    if (rule.andLater) {
        callText.remove_suffix(1);
    }
    // Trimmed again because dropping the plus can expose a blank, as in "3 +". A lone "+" leaves
    // nothing and fails here.
    const auto call = ParseUnsigned(Trim(callText), 10);
    if (!call) {
        Fail(entry, "the call number is not a decimal number or *");
    }
    rule.call = *call;
}

// A code, or "delay:MS".
void ParseEffect(std::string_view entry, std::string_view effect, FaultRule& rule) {
    constexpr std::string_view kDelay = "delay:";
    if (effect.substr(0, kDelay.size()) == kDelay) {
        const auto milliseconds = ParseUnsigned(Trim(effect.substr(kDelay.size())), 10);
        if (!milliseconds || *milliseconds > kMaxDelayMilliseconds) {
            Fail(entry, "the delay is not a number of milliseconds up to " +
                            std::to_string(kMaxDelayMilliseconds));
        }
        rule.delay = std::chrono::milliseconds(*milliseconds);
        rule.isDelay = true;
        return;
    }
    const auto code = ParseCode(effect);
    if (!code) {
        Fail(entry, "the code is not a 32-bit decimal or 0x hex number, nor delay:MS");
    }
    rule.code = *code;
}

FaultRule ParseEntry(std::string_view entry) {
    const auto at = entry.find('@');
    // Searching from the '@' keeps `equals` behind `at`, so the length `equals - at - 1` below
    // cannot wrap.
    const auto equals = entry.find('=', at == std::string_view::npos ? 0 : at);
    if (at == std::string_view::npos || equals == std::string_view::npos) {
        Fail(entry, "expected Op@N=CODE");
    }
    const auto operation = FindOperation(Trim(entry.substr(0, at)));
    if (!operation) {
        Fail(entry, "unknown operation");
    }
    FaultRule rule{*operation, 1, true, 0};
    ParseCalls(entry, Trim(entry.substr(at + 1, equals - at - 1)), rule);
    ParseEffect(entry, Trim(entry.substr(equals + 1)), rule);
    // Caught and thrown again so that the message names the entry; "Op@0=5", with a known
    // operation, parses this far and is refused for its call number.
    try {
        CheckRule(rule);
    } catch (const std::invalid_argument& error) {
        Fail(entry, error.what());
    }
    return rule;
}

}  // namespace

void CheckRule(const FaultRule& rule) {
    if (rule.call == 0) {
        throw std::invalid_argument("calls are counted from 1");
    }
    // The flag, not a non-zero delay, tells the two kinds apart, so "delay:0" is a valid rule
    // while code 0 is refused.
    if (rule.isDelay) {
        if (rule.code != 0 || rule.delay.count() < 0) {
            throw std::invalid_argument("a delay is a number of milliseconds, 0 or more");
        }
    } else if (rule.code == 0) {
        throw std::invalid_argument("code 0 is not an error");
    }
}

std::vector<FaultRule> ParseFaultRules(std::string_view text) {
    std::vector<FaultRule> rules;
    while (!text.empty()) {
        const auto semicolon = text.find(';');
        const std::string_view entry = Trim(text.substr(0, semicolon));
        if (!entry.empty()) {
            rules.push_back(ParseEntry(entry));
        }
        // With no semicolon left the text must become empty to end the loop: npos + 1 wraps to 0,
        // and the same entry would be parsed forever.
        text =
            semicolon == std::string_view::npos ? std::string_view{} : text.substr(semicolon + 1);
    }
    return rules;
}

}  // namespace tessel::faults
