// Fuzzes the link daemon's message decoding: the input is a byte stream as a daemon reads it
// from a client, frames one after the other. Each frame within the request limit is decoded;
// a request that decodes must encode back to one that decodes the same. The same payloads go
// through the client's reply decoder as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tessel/wire/Frame.h"
#include "tessel/wire/MessageCodec.h"

namespace {

void CheckRequest(std::string_view payload) {
    try {
        const tessel::wire::Request request = tessel::wire::DecodeRequest(payload);
        if (tessel::wire::DecodeRequest(tessel::wire::EncodeRequest(request)) != request) {
            std::abort();
        }
    } catch (const tessel::wire::MalformedMessage&) {
    }
}

void CheckReply(std::string_view payload) {
    try {
        const tessel::wire::Reply reply = tessel::wire::DecodeReply(payload);
        const tessel::wire::Reply again =
            tessel::wire::DecodeReply(tessel::wire::EncodeReply(reply));
        if (again.error != reply.error || again.items.size() != reply.items.size() ||
            again.texts != reply.texts || again.text != reply.text) {
            std::abort();
        }
    } catch (const tessel::wire::MalformedMessage&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view stream(reinterpret_cast<const char*>(data), size);
    while (stream.size() >= tessel::wire::kFrameHeaderBytes) {
        unsigned char header[tessel::wire::kFrameHeaderBytes];
        for (std::size_t i = 0; i < tessel::wire::kFrameHeaderBytes; ++i) {
            header[i] = static_cast<unsigned char>(stream[i]);
        }
        const std::uint32_t length = tessel::wire::ReadFrameLength(header);
        stream.remove_prefix(tessel::wire::kFrameHeaderBytes);
        // The daemon closes the connection here: over the limit, or cut short.
        if (length > tessel::wire::kMaxRequestBytes || length > stream.size()) {
            break;
        }
        const std::string_view payload = stream.substr(0, length);
        CheckRequest(payload);
        CheckReply(payload);
        stream.remove_prefix(length);
    }
    return 0;
}
