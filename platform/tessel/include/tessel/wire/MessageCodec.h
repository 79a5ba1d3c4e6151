#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "tessel/wire/Message.h"

namespace tessel::wire {

// A payload that is not a well-formed message: bad MessagePack, a wrong shape, a missing or
// mistyped field, an unknown operation, nesting deeper than any message has.
class MalformedMessage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Payloads, without the frame header. UTF-16 texts travel as their little-endian code units,
// so every string (a lone surrogate included) arrives exactly as it was sent; guids as their
// 16 bytes; the items of a reply as one packed table.
std::string EncodeRequest(const Request& request);
// Throws MalformedMessage.
Request DecodeRequest(std::string_view payload);

std::string EncodeReply(const Reply& reply);
// Throws MalformedMessage.
Reply DecodeReply(std::string_view payload);

// Appends the frames that carry `items` as the reply to kGetContainerItems: as many as keep each
// frame to a few hundred kilobytes, at least one. A single item too large for a reply frame
// (kMaxReplyBytes) throws LinkError(errors::kNotAProjectFile).
// With `moreFollows`, every frame of the run says more comes (a frame the caller appends next).
void AppendItemFrames(std::string& out, const ItemList& items, bool moreFollows = false);

}  // namespace tessel::wire
