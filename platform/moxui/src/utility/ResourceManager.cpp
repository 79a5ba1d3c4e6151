#include "moxui/utility/ResourceManager.h"

#include "moxcore/utility/Error.h"

namespace moxui::utility {

namespace {

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool ResourceManager::NamesMatch(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view ResourceManager::GetResource(std::string_view type, std::string_view name,
                                              std::uint16_t language) const {
    if (std::optional<std::string_view> bytes = FindResource(type, name, language)) {
        return *bytes;
    }
    moxcore::utility::ThrowError("no resource of type \"" + std::string(type) + "\" named \"" +
                                 std::string(name) + "\"");
}

}  // namespace moxui::utility
