#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace moxcore::utility {

// A 128-bit identifier. Text form: xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx, read with or without
// surrounding braces in either letter case, written lower-case without braces.
class Guid {
public:
    Guid();  // the nil Guid, all zero

    // Throws Error when the text is not a Guid.
    explicit Guid(std::string_view text);
    explicit Guid(std::u16string_view text);

    static Guid Generate();
    static Guid FromBytes(const std::array<std::uint8_t, 16>& bytes);

    bool IsNil() const;
    std::string ToString() const;
    std::u16string ToUString() const;
    const std::array<std::uint8_t, 16>& Bytes() const { return bytes; }

    friend bool operator==(const Guid&, const Guid&) = default;
    friend auto operator<=>(const Guid&, const Guid&) = default;

private:
    std::array<std::uint8_t, 16> bytes{};
};

}  // namespace moxcore::utility

template <>
struct std::hash<moxcore::utility::Guid> {
    std::size_t operator()(const moxcore::utility::Guid& guid) const noexcept;
};
