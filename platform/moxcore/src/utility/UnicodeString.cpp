#include "moxcore/utility/UnicodeString.h"

#include <cstdint>

#include "CodeUnits.h"

namespace moxcore::utility {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kEscapeBase = 0xDC00;  // a bad byte b travels as U+DC00 + b (b >= 0x80)

// One step of UTF-8 decoding: the code point read and the bytes it took, or `valid` false
// with the length of the ill-formed sequence (at least 1) that one replacement stands for.
struct Decoded {
    char32_t codePoint = 0;
    std::size_t length = 1;
    bool valid = false;
};

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// How many bytes a sequence with this lead byte claims, 0 for a byte that cannot lead one.
// C0, C1 and F5..F7 claim a length so that the overlong or out-of-range sequence they start
// counts as one ill-formed sequence.
std::size_t ClaimedLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC0 && lead < 0xE0) {
        return 2;
    }
    if (lead >= 0xE0 && lead < 0xF0) {
        return 3;
    }
    if (lead >= 0xF0 && lead < 0xF8) {
        return 4;
    }
    return 0;
}

char32_t MinimumFor(std::size_t length) {
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    return kMinimum[length];
}

Decoded DecodeOne(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t claimed = ClaimedLength(lead);
    if (claimed == 1) {
        return {lead, 1, true};
    }
    if (claimed == 0) {
        return {};
    }
    char32_t value = lead & (0x7F >> claimed);
    std::size_t length = 1;
    while (length < claimed && at + length < bytes.size() &&
           IsContinuation(static_cast<unsigned char>(bytes[at + length]))) {
        value = (value << 6) | (static_cast<unsigned char>(bytes[at + length]) & 0x3F);
        ++length;
    }
    const bool complete = length == claimed;
    const bool wellFormed = complete && value >= MinimumFor(claimed) && value <= 0x10FFFF &&
                            !(value >= 0xD800 && value <= 0xDFFF);
    return {value, length, wellFormed};
}

void AppendUTF8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
bool IsEscape(char16_t unit) {
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF;
}

// Walks UTF-16 text by code point; `lone` is called for an unpaired surrogate.
template <typename OnCodePoint, typename OnLone>
void ForEachCodePoint(std::u16string_view utf16, OnCodePoint onCodePoint, OnLone onLone) {
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            onCodePoint(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            onLone(unit);
        } else {
            onCodePoint(unit);
        }
    }
}

}  // namespace

std::u16string UTF8to16(std::string_view utf8) {
    // Never more UTF-16 units than UTF-8 bytes. Sized by the constructor, not reserve(), whose
    // growth from the short-string buffer may double the room that short texts need.
    std::u16string out(utf8.size(), u'\0');
    // ASCII, what names mostly are, is copied unit for unit until the first other byte.
    std::size_t i = 0;
    for (; i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80; ++i) {
        out[i] = static_cast<char16_t>(utf8[i]);
    }
    if (i == utf8.size()) {
        return out;
    }
    out.resize(i);
    while (i < utf8.size()) {
        const Decoded step = DecodeOne(utf8, i);
        if (step.valid) {
            AppendUTF16(out, step.codePoint);
        } else {
            out.push_back(kReplacement);
        }
        i += step.length;
    }
    return out;
}

std::string UTF16to8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    ForEachCodePoint(
        utf16, [&](char32_t codePoint) { AppendUTF8(out, codePoint); },
        [&](char16_t) { AppendUTF8(out, kReplacement); });
    return out;
}

bool IsValidUTF8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const Decoded step = DecodeOne(bytes, i);
        if (!step.valid) {
            return false;
        }
        i += step.length;
    }
    return true;
}

std::u16string AsciiToUTF16(std::string_view ascii) {
    std::u16string out(ascii.size(), u'\0');
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        const auto byte = static_cast<unsigned char>(ascii[i]);
        out[i] = byte < 0x80 ? char16_t(byte) : kReplacement;
    }
    return out;
}

std::string UTF16ToAscii(std::u16string_view utf16) {
    std::string out(utf16.size(), '\0');
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        out[i] = utf16[i] < 0x80 ? static_cast<char>(utf16[i]) : '?';
    }
    return out;
}

std::u16string PathBytesToUTF16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Decoded step = DecodeOne(bytes, i);
        if (step.valid) {
            AppendUTF16(out, step.codePoint);
            i += step.length;
        } else {
            // Only the first byte is escaped: the bytes after it may start valid text again.
            out.push_back(
                static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
            ++i;
        }
    }
    return out;
}

std::string UTF16ToPathBytes(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    ForEachCodePoint(
        utf16, [&](char32_t codePoint) { AppendUTF8(out, codePoint); },
        [&](char16_t unit) {
            if (IsEscape(unit)) {
                out.push_back(static_cast<char>(unit - kEscapeBase));
            } else {
                AppendUTF8(out, kReplacement);
            }
        });
    return out;
}

std::u16string DisplayText(std::u16string_view utf16) {
    std::u16string out;
    out.reserve(utf16.size());
    ForEachCodePoint(
        utf16, [&](char32_t codePoint) { AppendUTF16(out, codePoint); },
        [&](char16_t) { out.push_back(kReplacement); });
    return out;
}

}  // namespace moxcore::utility
