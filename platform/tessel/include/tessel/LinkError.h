#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace tessel {

// The one error of the link service. Callers catch it by value.
class LinkError : public std::exception {
public:
    explicit LinkError(std::int32_t code, std::string detail = {});

    const char* what() const noexcept override { return text.c_str(); }

    std::int32_t errorCode;

private:
    std::string text;
};

}  // namespace tessel
