// libmoxui's side of the window module: finding it beside libmoxui and loading it once.
#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <utility>

#include "LoopWait.h"
#include "WindowModule.h"

namespace moxui::backend {

namespace {

// The loaded module's table: set once, never put back (the module stays loaded). One of the
// process-wide objects docs/architecture.md lists.
std::atomic<const WindowModuleEntry*> loadedModule{nullptr};
// Held for a whole load, so two threads never run Load at once. Callers that find loadedModule set
// don't take it.
std::mutex loading;

void SetReason(std::string* reason, std::string text) {
    if (reason != nullptr) {
        *reason = std::move(text);
    }
}

#if defined(MOXUI_HAVE_SDL2)

// The module keeps the pointer to this table, so it has to outlive the call that passes it. The
// entries are positional and follow the order of ToolkitLoopCalls.
constexpr ToolkitLoopCalls kToolkitLoop{
    &WaitForDisplayAndHost,
    &WakeUpDisplayWait,
    &ModelessContext,
    &ModelessSourcesChanged,
};

// The folder libmoxui was loaded from, as the dynamic loader found it.
std::optional<std::filesystem::path> FolderOfThisLibrary() {
    Dl_info info{};
    // The address of a function defined in this library makes dladdr name the library's own file,
    // not the program's.
    if (dladdr(reinterpret_cast<const void*>(&LoadWindowModule), &info) == 0 ||
        info.dli_fname == nullptr) {
        return std::nullopt;
    }
    return std::filesystem::path(info.dli_fname).parent_path();
}

const WindowModuleEntry* Load(std::string* reason) {
    const std::optional<std::filesystem::path> folder = FolderOfThisLibrary();
    if (!folder) {
        SetReason(reason, "the window module cannot be found: the folder of libmoxui is unknown");
        return nullptr;
    }
    const std::filesystem::path file = *folder / MOXUI_WINDOW_MODULE;
    std::error_code error;
    // With an error code given, exists doesn't throw: a path that can't be checked is reported as
    // missing.
    if (!std::filesystem::exists(file, error)) {
        SetReason(reason, "the window module " + file.string() +
                              " is missing: libmoxui loads its window backend from there");
        return nullptr;
    }
    // Never closed: SDL's display connection and the accessibility bridge live until exit.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Reading dlerror clears it, so the message is fetched once and kept for both the null
        // test and the text.
        const char* why = dlerror();
        SetReason(reason, "the window module " + file.string() +
                              " does not load: " + (why != nullptr ? why : "no reason given"));
        return nullptr;
    }
    const auto entryFunction =
        reinterpret_cast<WindowModuleEntryFunction>(dlsym(handle, kWindowModuleEntryName));
    const WindowModuleEntry* entry =
        entryFunction != nullptr ? entryFunction(&kToolkitLoop) : nullptr;
    // A missing symbol and a table of another version end in the same refusal. The version is read
    // before any other field, since the rest of the layout can be relied on only when it matches.
    if (entry == nullptr || entry->version != kWindowModuleVersion) {
        SetReason(reason, "the window module " + file.string() +
                              " is not one this libmoxui can use (no matching entry point)");
        return nullptr;
    }
    return entry;
}

#else

const WindowModuleEntry* Load(std::string* reason) {
    SetReason(reason, "the toolkit was built without SDL2, so it has no window backend");
    return nullptr;
}

#endif

}  // namespace

const WindowModuleEntry* LoadWindowModule(std::string* reason) {
    if (const WindowModuleEntry* entry = loadedModule.load(std::memory_order_acquire)) {
        return entry;
    }
    std::lock_guard lock(loading);
    // Another thread may have finished loading while this one waited for the lock; without this
    // second look the module would be loaded again.
    if (const WindowModuleEntry* entry = loadedModule.load(std::memory_order_acquire)) {
        return entry;
    }
    const WindowModuleEntry* entry = Load(reason);
    // A failed load stores null, so the next call tries again and fills its own reason.
    loadedModule.store(entry, std::memory_order_release);
    return entry;
}

// Takes no lock: during another thread's first load it returns null at once instead of waiting.
const WindowModuleEntry* GetLoadedWindowModule() {
    return loadedModule.load(std::memory_order_acquire);
}

}  // namespace moxui::backend
