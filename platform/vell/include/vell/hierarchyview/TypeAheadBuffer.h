#pragma once

#include <chrono>
#include <string>

namespace vell::hierarchyview {

// The letters a person has typed into a tree to jump to a row by its name.
//
// Letters typed in quick succession build one prefix; a pause longer than kPause starts a new
// one. Times come from the caller, so the rule is the same whatever clock drives it.
class TypeAheadBuffer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kPause{1000};

    // Adds `letter` typed at `now` and returns the prefix it makes.
    const std::u16string& Add(char16_t letter, Clock::time_point now);
    // Forgets the prefix: the next letter starts a new one.
    void Reset() { prefix.clear(); }
    const std::u16string& GetPrefix() const { return prefix; }
    // True when the prefix is one letter typed over and over ("aaa"): a person cycling through
    // the rows that start with it rather than spelling a name.
    bool IsRepeatedLetter() const;

    // Whether `name` starts with `prefix`, ignoring the case of ASCII letters.
    static bool NameStartsWith(const std::u16string& name, const std::u16string& prefix);

private:
    std::u16string prefix;
    Clock::time_point lastLetter;
};

}  // namespace vell::hierarchyview
