#include "moxui/utility/OS_ResourceManager.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <span>
#include <string>
#include <tuple>

#include "ResourceMatch.h"
#include "moxcore/utility/Error.h"
#include "moxui/utility/ResourceTable.h"

namespace moxui::utility {

namespace {

const MoxuiResourceTable* FindTable(void* module) {
    if (module == nullptr) {
        return nullptr;
    }
    const auto* table =
        static_cast<const MoxuiResourceTable*>(dlsym(module, kMoxuiResourceTableSymbol));
    // A table of another layout is not ours to read.
    if (table == nullptr || table->version != kMoxuiResourceTableVersion) {
        return nullptr;
    }
    return table;
}

// Which loaded object holds an address: its index in load order (0 is the main program) and
// its file name.
struct ModuleSearch {
    std::uintptr_t address = 0;
    int index = 0;
    int found = -1;
    std::string name;
};

int FindModule(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<ModuleSearch*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD && search->address >= start &&
            search->address < start + segment.p_memsz) {
            search->found = search->index;
            search->name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            return 1;
        }
    }
    ++search->index;
    return 0;
}

}  // namespace

OS_ResourceManager::OS_ResourceManager(void* moduleHandle)
    : OS_ResourceManager(moduleHandle, false) {}

OS_ResourceManager::OS_ResourceManager(void* moduleHandle, bool ownsHandle)
    : module(moduleHandle), ownsHandle(ownsHandle), table(FindTable(moduleHandle)) {}

OS_ResourceManager OS_ResourceManager::ForAddress(const void* address) {
    ModuleSearch search;
    search.address = reinterpret_cast<std::uintptr_t>(address);
    if (address == nullptr || dl_iterate_phdr(&FindModule, &search) == 0 || search.found < 0) {
        moxcore::utility::ThrowError("OS_ResourceManager: no loaded module holds the address");
    }
    // The main program is opened by the null name. Any other module by its file name, with
    // RTLD_NOLOAD: a reference on the module that is already there, never a new load.
    void* handle = search.found == 0 ? dlopen(nullptr, RTLD_LAZY)
                                     : dlopen(search.name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) {
        moxcore::utility::ThrowError("OS_ResourceManager: cannot open module " + search.name);
    }
    return OS_ResourceManager(handle, true);
}

OS_ResourceManager::OS_ResourceManager(OS_ResourceManager&& other) noexcept
    : module(other.module), ownsHandle(other.ownsHandle), table(other.table) {
    other.module = nullptr;
    other.ownsHandle = false;
    other.table = nullptr;
}

OS_ResourceManager::~OS_ResourceManager() {
    if (ownsHandle && module != nullptr) {
        dlclose(module);
    }
}

std::optional<std::string_view> OS_ResourceManager::FindResource(std::string_view type,
                                                                 std::string_view name,
                                                                 std::uint16_t language) const {
    if (table == nullptr) {
        return std::nullopt;
    }
    std::span<const MoxuiResourceEntry> entries(table->entries, table->count);
    return MatchResource(
        entries,
        [](const MoxuiResourceEntry& e) {
            return std::tuple<std::string_view, std::string_view, std::uint16_t, std::string_view>(
                e.type, e.name, e.language,
                std::string_view(reinterpret_cast<const char*>(e.data), e.size));
        },
        type, name, language);
}

}  // namespace moxui::utility
