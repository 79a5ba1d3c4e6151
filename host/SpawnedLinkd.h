#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace tesselhost {

// A tessel-linkd of the host's own, listening on a socket in a private folder made for it.
// The daemon serves the servers of `serversFile` (or the built-in ones). The destructor stops
// it with SIGTERM, waits for it and removes the folder. A host that ends without the destructor
// (killed) takes the daemon with it: the daemon gets SIGTERM then and removes the folder itself.
class SpawnedLinkd {
public:
    // Throws std::runtime_error when the daemon cannot be found or does not start.
    explicit SpawnedLinkd(const std::optional<std::string>& serversFile);
    ~SpawnedLinkd();
    SpawnedLinkd(const SpawnedLinkd&) = delete;
    SpawnedLinkd& operator=(const SpawnedLinkd&) = delete;

    const std::filesystem::path& GetSocketPath() const { return socketPath; }

private:
    std::filesystem::path folder;
    std::filesystem::path socketPath;
    pid_t pid = -1;
};

}  // namespace tesselhost
