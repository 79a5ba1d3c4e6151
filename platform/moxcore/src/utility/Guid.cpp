#include "moxcore/utility/Guid.h"

#include <uuid/uuid.h>

#include <cstring>

#include "moxcore/utility/Error.h"
#include "moxcore/utility/UnicodeString.h"
#include "utility/Concat.h"

namespace moxcore::utility {

namespace {

constexpr std::size_t kTextLength = 36;

bool IsHyphenPosition(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

// -1 for a character that is no hex digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = static_cast<char>(c | 0x20);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The text without its braces when it has both.
std::string_view StripBraces(std::string_view text) {
    if (text.size() == kTextLength + 2 && text.front() == '{' && text.back() == '}') {
        return text.substr(1, kTextLength);
    }
    return text;
}

[[noreturn]] void ThrowNotAGuid(std::string_view text) {
    ThrowError(Concat({"'", text, "' is not a Guid"}));
}

}  // namespace

Guid::Guid() = default;

Guid::Guid(std::string_view text) {
    const std::string_view bare = StripBraces(text);
    if (bare.size() != kTextLength) {
        ThrowNotAGuid(text);
    }
    // Checked and decoded in one pass, since a project open reads a guid per item: each byte
    // is a pair of hex digits, in text order (as libuuid packs them).
    std::size_t at = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i, at += 2) {
        if (IsHyphenPosition(at)) {
            if (bare[at++] != '-') {
                ThrowNotAGuid(text);
            }
        }
        const int high = HexValue(bare[at]);
        const int low = HexValue(bare[at + 1]);
        if ((high | low) < 0) {
            ThrowNotAGuid(text);
        }
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
}

Guid::Guid(std::u16string_view text) : Guid(std::string_view(UTF16to8(text))) {}

Guid Guid::Generate() {
    uuid_t generated;
    uuid_generate_random(generated);
    Guid guid;
    std::memcpy(guid.bytes.data(), generated, guid.bytes.size());
    return guid;
}

Guid Guid::FromBytes(const std::array<std::uint8_t, 16>& bytes) {
    Guid guid;
    guid.bytes = bytes;
    return guid;
}

bool Guid::IsNil() const {
    return *this == Guid();
}

std::string Guid::ToString() const {
    uuid_t raw;
    std::memcpy(raw, bytes.data(), bytes.size());
    char text[kTextLength + 1];
    uuid_unparse_lower(raw, text);
    return std::string(text, kTextLength);
}

std::u16string Guid::ToUString() const {
    return AsciiToUTF16(ToString());
}

}  // namespace moxcore::utility

std::size_t std::hash<moxcore::utility::Guid>::operator()(
    const moxcore::utility::Guid& guid) const noexcept {
    const auto& bytes = guid.Bytes();
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
