/*
 * Gathers letters typed in quick succession into one prefix, and starts a new prefix when more
 * than kPause has passed since the last letter.
 */
#include "vell/hierarchyview/TypeAheadBuffer.h"

#include <algorithm>

#include "moxui/utility/TextMatching.h"

namespace vell::hierarchyview {

bool TypeAheadBuffer::IsExtending(Clock::time_point now) const {
    return !prefix.empty() && now - lastLetter <= kPause;
}

const std::u16string& TypeAheadBuffer::Add(char16_t letter, Clock::time_point now) {
    if (!IsExtending(now)) {
        prefix.clear();
    }
    prefix.push_back(letter);
    lastLetter = now;
    return prefix;
}

// A single letter does not count as repeated: "aaa" gives true, "a" and "ab" give false. The size
// is tested again after folding because folding may change the length.
bool TypeAheadBuffer::IsRepeatedLetter() const {
    if (prefix.size() < 2) {
        return false;
    }
    const std::u16string folded = moxui::utility::FoldForMatching(prefix);
    return folded.size() > 1 && std::all_of(folded.begin(), folded.end(),
                                            [&](char16_t c) { return c == folded.front(); });
}

bool TypeAheadBuffer::NameStartsWith(const std::u16string& name, const std::u16string& prefix) {
    return moxui::utility::StartsWithIgnoringCaseAndAccents(name, prefix);
}

}  // namespace vell::hierarchyview
