// Asks libmoxui for a window backend, as a host does, and prints what came of it: "backend" or
// "none: REASON", then "window stack mapped" or "window stack not mapped".
#include <iostream>
#include <string>

#include "moxui/backend/WindowBackend.h"
#include "support/ProcessFootprint.h"

int main() {
    std::string reason;
    const auto backend = moxui::backend::CreateWindowBackend(&reason);
    std::cout << (backend ? std::string("backend") : "none: " + reason) << '\n';
    const bool mapped =
        !testsupport::MappedSharedObjectsMatching(testsupport::kWindowStackPattern).empty();
    std::cout << "window stack " << (mapped ? "mapped" : "not mapped") << '\n';
    return 0;
}
