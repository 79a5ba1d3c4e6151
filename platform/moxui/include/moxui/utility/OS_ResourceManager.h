#pragma once

#include "moxui/utility/ResourceManager.h"

struct MoxuiResourceTable;

namespace moxui::utility {

// The resources a loaded module carries in itself (see ResourceTable.h and the CMake function
// moxui_add_resources).
//
// Constructed on a module handle from dlopen (dlopen(nullptr) for the main program); the
// handle is not closed by the manager and must stay open while it lives. ForAddress finds the
// module that holds an address (a function of a library, for a library that records its own
// module) and keeps that module loaded until the manager is destroyed. A module without a
// table gives a manager that finds nothing.
class OS_ResourceManager : public ResourceManager {
public:
    explicit OS_ResourceManager(void* moduleHandle);
    // Throws moxcore Error when no loaded module holds `address`.
    static OS_ResourceManager ForAddress(const void* address);

    OS_ResourceManager(OS_ResourceManager&& other) noexcept;
    OS_ResourceManager& operator=(OS_ResourceManager&&) = delete;
    OS_ResourceManager(const OS_ResourceManager&) = delete;
    OS_ResourceManager& operator=(const OS_ResourceManager&) = delete;
    ~OS_ResourceManager() override;

    void* GetModuleHandle() const { return module; }
    bool HasTable() const { return table != nullptr; }

    std::optional<std::string_view> FindResource(
        std::string_view type, std::string_view name,
        std::uint16_t language = kDefaultLanguage) const override;

private:
    OS_ResourceManager(void* moduleHandle, bool ownsHandle);

    void* module;
    bool ownsHandle;
    const MoxuiResourceTable* table;  // inside the module's image
};

}  // namespace moxui::utility
