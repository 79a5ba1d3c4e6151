#pragma once

#include <chrono>
#include <string>

namespace vell::hierarchyview {

// The letters a person has typed into a tree to jump to a row by its name.
//
// Characters typed in quick succession, spaces included, build one prefix; a pause longer than
// kPause starts a new one. Times come from the caller, so the rule is the same whatever clock
// drives it. Names are compared ignoring case and accents (moxui::utility::TextMatching).
class TypeAheadBuffer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kPause{1000};

    // Adds `letter` typed at `now` and returns the prefix it makes.
    const std::u16string& Add(char16_t letter, Clock::time_point now);
    // Forgets the prefix: the next letter starts a new one.
    void Reset() { prefix.clear(); }
    const std::u16string& GetPrefix() const { return prefix; }
    // True when a prefix is being typed at `now`: a character typed then would extend it. A
    // space typed while this is false starts nothing (the tree uses it to toggle the row).
    bool IsExtending(Clock::time_point now) const;
    // True when the prefix is one letter typed over and over ("aaa"): a person cycling through
    // the rows that start with it rather than spelling a name.
    bool IsRepeatedLetter() const;

    // Whether `name` starts with `prefix`, ignoring case and accents.
    static bool NameStartsWith(const std::u16string& name, const std::u16string& prefix);

private:
    std::u16string prefix;
    Clock::time_point lastLetter;
};

}  // namespace vell::hierarchyview
