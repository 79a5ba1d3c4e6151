/*
 * Builds and throws the library's exceptions, holding each message in UTF-16 and again in UTF-8 so
 * that what() only hands out a pointer.
 */
#include "moxcore/utility/Error.h"

#include <utility>

#include "moxcore/config/Localizer.h"
#include "moxcore/utility/ReplaceInString.h"
#include "moxcore/utility/UnicodeString.h"

namespace moxcore::utility {

// By the time utf8Message is built the parameter has been moved from, hence this->message.
Error::Error(std::int32_t level, std::u16string message, std::int32_t module, std::int32_t code)
    : level(level),
      message(std::move(message)),
      module(module),
      code(code),
      utf8Message(UTF16to8(this->message)) {}

const char* Error::what() const noexcept {
    return utf8Message.c_str();
}

void ThrowError(std::int32_t level, const std::string& text, std::int32_t module, std::int32_t code,
                bool localize, const std::u16string& r0, const std::u16string& r1,
                const std::u16string& r2, const std::u16string& r3) {
    const std::u16string base =
        localize ? config::Localizer::Get().GetString(std::string_view(text)) : UTF8to16(text);
    // Values four to nine stay empty, so the markers @4 to @9 vanish.
    const std::array<std::u16string, 10> values{r0, r1, r2, r3};
    throw Error(level, ReplaceInString(base, values), module, code);
}

// Skips ReplaceInString, so "@1" inside a path survives.
void ThrowError(const std::string& utf8Message) {
    throw Error(0, UTF8to16(utf8Message));
}

}  // namespace moxcore::utility
