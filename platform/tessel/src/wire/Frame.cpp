#include "tessel/wire/Frame.h"

namespace tessel::wire {

void AppendFrame(std::string& out, std::string_view payload) {
    const auto length = static_cast<std::uint32_t>(payload.size());
    out.push_back(static_cast<char>(length >> 24));
    out.push_back(static_cast<char>(length >> 16));
    out.push_back(static_cast<char>(length >> 8));
    out.push_back(static_cast<char>(length));
    out.append(payload);
}

std::uint32_t ReadFrameLength(const unsigned char (&header)[kFrameHeaderBytes]) {
    return std::uint32_t{header[0]} << 24 | std::uint32_t{header[1]} << 16 |
           std::uint32_t{header[2]} << 8 | std::uint32_t{header[3]};
}

}  // namespace tessel::wire
