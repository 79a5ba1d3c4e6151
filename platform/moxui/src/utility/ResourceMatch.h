#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "moxui/utility/ResourceManager.h"

namespace moxui::utility {

// The language rule of ResourceManager over any list of entries: `at(i)` gives entry i's type,
// name, language and bytes. Exact language first, then neutral, then any.
template <typename Entries, typename Accessor>
std::optional<std::string_view> MatchResource(const Entries& entries, Accessor at,
                                              std::string_view type, std::string_view name,
                                              std::uint16_t language) {
    std::optional<std::string_view> neutral;
    std::optional<std::string_view> any;
    for (const auto& entry : entries) {
        auto [entryType, entryName, entryLanguage, bytes] = at(entry);
        if (!ResourceManager::NamesMatch(entryType, type) ||
            !ResourceManager::NamesMatch(entryName, name)) {
            continue;
        }
        if (entryLanguage == language) {
            return bytes;
        }
        if (entryLanguage == ResourceManager::kNeutralLanguage && !neutral) {
            neutral = bytes;
        }
        if (!any) {
            any = bytes;
        }
    }
    return neutral ? neutral : any;
}

}  // namespace moxui::utility
