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

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The text without its braces when it has both; libuuid's own checks vary between versions,
// so the shape is checked here before it is handed over.
std::string_view StripBraces(std::string_view text) {
    if (text.size() == kTextLength + 2 && text.front() == '{' && text.back() == '}') {
        return text.substr(1, kTextLength);
    }
    return text;
}

bool HasGuidShape(std::string_view text) {
    if (text.size() != kTextLength) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHyphenPosition(i) ? text[i] != '-' : !IsHex(text[i])) {
            return false;
        }
    }
    return true;
}

[[noreturn]] void ThrowNotAGuid(std::string_view text) {
    ThrowError(Concat({"'", text, "' is not a Guid"}));
}

}  // namespace

Guid::Guid() = default;

Guid::Guid(std::string_view text) {
    const std::string_view bare = StripBraces(text);
    if (!HasGuidShape(bare)) {
        ThrowNotAGuid(text);
    }
    char terminated[kTextLength + 1];
    std::memcpy(terminated, bare.data(), kTextLength);
    terminated[kTextLength] = '\0';
    uuid_t parsed;
    if (uuid_parse(terminated, parsed) != 0) {
        ThrowNotAGuid(text);
    }
    std::memcpy(bytes.data(), parsed, bytes.size());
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
