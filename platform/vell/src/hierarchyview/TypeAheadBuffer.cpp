#include "vell/hierarchyview/TypeAheadBuffer.h"

#include <algorithm>

namespace vell::hierarchyview {

namespace {

char16_t FoldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

}  // namespace

const std::u16string& TypeAheadBuffer::Add(char16_t letter, Clock::time_point now) {
    if (!prefix.empty() && now - lastLetter > kPause) {
        prefix.clear();
    }
    prefix.push_back(letter);
    lastLetter = now;
    return prefix;
}

bool TypeAheadBuffer::IsRepeatedLetter() const {
    return prefix.size() > 1 && std::all_of(prefix.begin(), prefix.end(), [&](char16_t c) {
               return FoldAscii(c) == FoldAscii(prefix.front());
           });
}

bool TypeAheadBuffer::NameStartsWith(const std::u16string& name, const std::u16string& prefix) {
    return name.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), name.begin(),
                      [](char16_t a, char16_t b) { return FoldAscii(a) == FoldAscii(b); });
}

}  // namespace vell::hierarchyview
