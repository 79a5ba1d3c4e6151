#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace moxui::utility {

// Finds named resources (layouts, images) by type, name and language.
//
// Types and names match regardless of ASCII case ("ImportLiveCompDlog" finds
// "IMPORTLIVECOMPDLOG"). Language: an entry of exactly that language wins, then a
// language-neutral entry (0), then the first entry of that type and name in any language.
// The bytes stay valid as long as the manager does.
class ResourceManager {
public:
    static constexpr std::uint16_t kDefaultLanguage = 1033;
    static constexpr std::uint16_t kNeutralLanguage = 0;

    virtual ~ResourceManager() = default;

    virtual std::optional<std::string_view> FindResource(
        std::string_view type, std::string_view name,
        std::uint16_t language = kDefaultLanguage) const = 0;

    // FindResource, throwing moxcore Error naming the type and the name when it is missing.
    std::string_view GetResource(std::string_view type, std::string_view name,
                                 std::uint16_t language = kDefaultLanguage) const;

    // ASCII case-insensitive equality, the rule for types and names.
    static bool NamesMatch(std::string_view a, std::string_view b);
};

}  // namespace moxui::utility
