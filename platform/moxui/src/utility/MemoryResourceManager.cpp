#include "moxui/utility/MemoryResourceManager.h"

#include <tuple>

#include "ResourceMatch.h"

namespace moxui::utility {

void MemoryResourceManager::Add(std::string type, std::string name, std::uint16_t language,
                                std::string bytes) {
    for (Entry& entry : entries) {
        if (NamesMatch(entry.type, type) && NamesMatch(entry.name, name) &&
            entry.language == language) {
            entry.bytes = std::move(bytes);
            return;
        }
    }
    entries.push_back({std::move(type), std::move(name), language, std::move(bytes)});
}

std::optional<std::string_view> MemoryResourceManager::FindResource(std::string_view type,
                                                                    std::string_view name,
                                                                    std::uint16_t language) const {
    return MatchResource(
        entries,
        [](const Entry& e) {
            return std::tuple<std::string_view, std::string_view, std::uint16_t, std::string_view>(
                e.type, e.name, e.language, e.bytes);
        },
        type, name, language);
}

}  // namespace moxui::utility
