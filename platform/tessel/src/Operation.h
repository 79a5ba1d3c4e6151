#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// Internal to libtessel: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace tessel::faults {

// The counted handle operations. kOperationNames gives each its public name.
enum class Operation : std::size_t {
    kServerGetServerName,
    kServerGetSourceKind,
    kServerGetProjectExtensions,
    kServerOpenProject,
    kServerCloseProject,
    kProjectGetFile,
    kProjectGetSource,
    kProjectGetRootItem,
    kProjectSearch,
    kProjectPrepareSearch,
    kContainerGetFirstItem,
    kContainerGetNextItem,
    kItemGetName,
    kItemGetGuid,
    kItemGetType,
    kCount,
};

inline constexpr std::size_t kOperationCount = static_cast<std::size_t>(Operation::kCount);

inline constexpr std::array<std::string_view, kOperationCount> kOperationNames = {
    "Server.GetServerName",  "Server.GetSourceKind",   "Server.GetProjectExtensions",
    "Server.OpenProject",    "Server.CloseProject",    "Project.GetFile",
    "Project.GetSource",     "Project.GetRootItem",    "Project.Search",
    "Project.PrepareSearch", "Container.GetFirstItem", "Container.GetNextItem",
    "Item.GetName",          "Item.GetGuid",           "Item.GetType",
};

std::optional<Operation> FindOperation(std::string_view name);

// Counts one call of `operation` and throws the LinkError a rule injects for it, if any. Every
// handle operation calls this first, before checking its own state.
void CountCall(Operation operation);

// Of the next `calls` calls of `operation`, how many come before the first one that an error
// rule names (`calls` when none is): a batch sends those at once and counts them afterwards.
// Counts nothing.
std::size_t CallsBeforeFault(Operation operation, std::size_t calls);

}  // namespace tessel::faults

#pragma GCC visibility pop
