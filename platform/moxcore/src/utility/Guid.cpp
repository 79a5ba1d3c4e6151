#include "moxcore/utility/Guid.h"

#include <uuid/uuid.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "moxcore/utility/Error.h"
#include "moxcore/utility/UnicodeString.h"
#include "utility/Concat.h"

namespace moxcore::utility {

namespace {

constexpr std::size_t kTextLength = 36;

// Where each byte's pair of hex digits starts in the bare text, in text order (as libuuid packs
// them), and where the hyphens stand.
constexpr std::array<std::uint8_t, 16> kPairStarts = {0,  2,  4,  6,  9,  11, 14, 16,
                                                      19, 21, 24, 26, 28, 30, 32, 34};
constexpr std::array<std::uint8_t, 4> kHyphens = {8, 13, 18, 23};

// Each character's hex value, 0xFF for a character that is no hex digit.
constexpr std::array<std::uint8_t, 256> kHexValues = [] {
    std::array<std::uint8_t, 256> values{};
    for (std::size_t c = 0; c < values.size(); ++c) {
        values[c] = c >= '0' && c <= '9'   ? static_cast<std::uint8_t>(c - '0')
                    : c >= 'a' && c <= 'f' ? static_cast<std::uint8_t>(c - 'a' + 10)
                    : c >= 'A' && c <= 'F' ? static_cast<std::uint8_t>(c - 'A' + 10)
                                           : 0xFF;
    }
    return values;
}();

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
    // Checked and decoded in one pass, from tables, since a project open reads a guid per item.
    for (const std::uint8_t at : kHyphens) {
        if (bare[at] != '-') {
            ThrowNotAGuid(text);
        }
    }
    unsigned invalid = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t high = kHexValues[static_cast<unsigned char>(bare[kPairStarts[i]])];
        const std::uint8_t low = kHexValues[static_cast<unsigned char>(bare[kPairStarts[i] + 1])];
        invalid |= high | low;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    if ((invalid & 0xF0) != 0) {
        ThrowNotAGuid(text);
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
