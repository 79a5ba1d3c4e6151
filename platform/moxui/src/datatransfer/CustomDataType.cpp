/*
 * Keeps one process-wide set of custom data type names behind a mutex, so threads can register and
 * look up names at the same time.
 */
#include "moxui/datatransfer/CustomDataType.h"

#include <mutex>
#include <set>

#include "moxcore/utility/Error.h"

namespace moxui::datatransfer {

namespace {

struct Registry {
    std::mutex mutex;
    std::set<std::u16string> names;
};

Registry& TheRegistry() {
    // Built on first use, which the language makes safe between threads.
    static Registry registry;
    return registry;
}

}  // namespace

bool RegisterCustomDataType(const std::u16string& name) {
    if (name.empty()) {
        moxcore::utility::ThrowError("A custom data type needs a name.");
    }
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // False means that the name was there already.
    return registry.names.insert(name).second;
}

bool IsCustomDataTypeRegistered(const std::u16string& name) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.names.contains(name);
}

}  // namespace moxui::datatransfer
