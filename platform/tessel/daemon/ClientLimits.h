#pragma once

#include <cstddef>
#include <cstdint>

namespace tessel::daemon {

// What one connection may hold open on the daemon at once, so that a few clients cannot take
// all of its memory. A project is counted by the size of its file when it is opened, which is
// known before any of it is read: an open past either limit is refused at once, with
// LinkError(errors::kLimitReached), and the client's other projects stay open.
struct ClientLimits {
    std::size_t maxProjects = 64;
    // One project of the largest size the server reads fits.
    std::uintmax_t maxBytes = std::uintmax_t{2} * 1024u * 1024u * 1024u;
};

}  // namespace tessel::daemon
