#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace moxcore::utility {

// The core library's error. `what()` gives the message as UTF-8; `GetMessage()` as UTF-16,
// already localised and with its replacement values put in.
class Error : public std::exception {
public:
    Error(std::int32_t level, std::u16string message, std::int32_t module = 0,
          std::int32_t code = 0);

    const char* what() const noexcept override;
    const std::u16string& GetMessage() const noexcept { return message; }
    std::int32_t GetLevel() const noexcept { return level; }
    std::int32_t GetModule() const noexcept { return module; }
    std::int32_t GetCode() const noexcept { return code; }

private:
    std::int32_t level;
    std::u16string message;
    std::int32_t module;
    std::int32_t code;
    std::string utf8Message;
};

// Throws an Error. `text` is a localisation key with its default ("$$$/path/Name=Default") when
// `localize` is true, else a plain text; "@0".."@3" in it are replaced by r0..r3.
[[noreturn]] void ThrowError(std::int32_t level, const std::string& text, std::int32_t module,
                             std::int32_t code, bool localize, const std::u16string& r0 = {},
                             const std::u16string& r1 = {}, const std::u16string& r2 = {},
                             const std::u16string& r3 = {});

// Shorthand for the common case of a plain, already composed message.
[[noreturn]] void ThrowError(const std::string& utf8Message);

}  // namespace moxcore::utility
