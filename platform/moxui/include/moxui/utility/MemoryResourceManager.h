#pragma once

#include <string>
#include <vector>

#include "moxui/utility/ResourceManager.h"

namespace moxui::utility {

// Resources held in memory, added by the caller: for tests and for hosts that build layouts
// themselves. Matching follows ResourceManager.
class MemoryResourceManager : public ResourceManager {
public:
    // Adds a resource; a later entry of the same type, name (any case) and language replaces
    // the earlier one.
    void Add(std::string type, std::string name, std::uint16_t language, std::string bytes);

    std::optional<std::string_view> FindResource(
        std::string_view type, std::string_view name,
        std::uint16_t language = kDefaultLanguage) const override;

private:
    struct Entry {
        std::string type;
        std::string name;
        std::uint16_t language;
        std::string bytes;
    };
    std::vector<Entry> entries;
};

}  // namespace moxui::utility
