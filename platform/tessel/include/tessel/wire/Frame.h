#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessel::wire {

// Messages between a link daemon and its clients travel as frames: a 4-byte big-endian
// payload length, then that many bytes of MessagePack.
inline constexpr std::size_t kFrameHeaderBytes = 4;

// The largest request a daemon reads; a longer one closes the connection before its payload is
// read. Requests carry at most a server name and a path, or a run of guids, so this leaves
// ample room.
inline constexpr std::uint32_t kMaxRequestBytes = 64u * 1024u;
// The most guids one kGetSources request carries: their 16 bytes each stay well inside a
// request frame.
inline constexpr std::size_t kMaxRequestGuids = 2048;

// The largest reply frame a client reads. Item lists are split over several frames of a few
// hundred kilobytes each, so only an absurd single item comes near this.
inline constexpr std::uint32_t kMaxReplyBytes = 64u * 1024u * 1024u;

// Appends the frame of `payload` to `out`.
void AppendFrame(std::string& out, std::string_view payload);

// The payload length a frame header announces.
std::uint32_t ReadFrameLength(const unsigned char (&header)[kFrameHeaderBytes]);

}  // namespace tessel::wire
