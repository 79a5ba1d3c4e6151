// Requests and replies through the codec, and the payloads it must refuse.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"
#include "tessel/wire/Frame.h"
#include "tessel/wire/MessageCodec.h"

namespace {

using namespace tessel;
using namespace tessel::wire;
using moxcore::utility::Guid;

const Guid kGuid("0f8fad5b-d9cb-469f-a165-70867728950e");
// A lone surrogate and a character outside the BMP: they must come back unchanged.
const std::u16string kAwkwardText = u"A\xD800z\U0001F600\u00E9";

// Fills in the fields that belong to the operation and leaves the others at their defaults. Values
// sit at the edges of their ranges, so a codec that narrows a number or repairs text fails the
// comparison.
Request MakeRequest(Operation operation) {
    Request request;
    request.operation = operation;
    request.server = kAwkwardText;
    switch (operation) {
        case Operation::kOpenProject:
            // The lone low surrogate makes this path invalid UTF-16; it has to survive without
            // being replaced.
            request.path = u"/p/\xDC80x.kinemoproj";
            break;
        case Operation::kGetContainerItems:
            request.project = 7;
            // Needs 48 bits, so it would be cut if container ids travelled as 32-bit numbers.
            request.container = 0xFFFFFFFFFFFFull;
            break;
        case Operation::kGetSource:
            request.project = 9;
            request.guid = kGuid;
            break;
        case Operation::kGetSources:
            request.project = 9;
            // A repeated guid with a default one between them: order, duplicates and the default
            // value must all be kept.
            request.guids = {kGuid, moxcore::utility::Guid(), kGuid};
            break;
        case Operation::kSearchProject:
            request.project = 3;
            request.text = kAwkwardText;
            request.from = 0xFFFFFFFFFFFFFFFFull;
            request.limit = 512;
            break;
        case Operation::kPrepareSearch:
        case Operation::kCloseProject:
        case Operation::kGetProjectFile:
        case Operation::kGetRootItem:
            // Only the top bit is set, which a signed 64-bit reading would turn negative.
            request.project = std::uint64_t{1} << 63;
            break;
        default:
            break;
    }
    return request;
}

TEST(MessageCodecTest, EveryRequestRoundTrips) {
    // Steps through the numeric values, so the operations must be contiguous. One added after
    // kGetSources is not covered until this bound moves.
    for (int op = static_cast<int>(Operation::kGetServerName);
         op <= static_cast<int>(Operation::kGetSources); ++op) {
        const Request request = MakeRequest(static_cast<Operation>(op));
        EXPECT_EQ(DecodeRequest(EncodeRequest(request)), request) << "operation " << op;
    }
}

void ExpectSameItems(const ItemList& got, const ItemList& want) {
    // A fatal assertion leaves only this helper. It keeps the loop from indexing past the shorter
    // list, while the calling test carries on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, want[i].type) << i;
        EXPECT_EQ(got[i].name, want[i].name) << i;
        EXPECT_EQ(got[i].guid, want[i].guid) << i;
        EXPECT_EQ(got[i].children, want[i].children) << i;
    }
}

TEST(MessageCodecTest, RepliesRoundTrip) {
    Reply reply;
    reply.text = kAwkwardText;
    // The empty string in the middle must keep its place rather than be dropped.
    reply.texts = {u".kinemoproj", u"", kAwkwardText};
    reply.number = 0xFFFFFFFFFFFFFFFFull;
    reply.path = u"/a/b";
    // The second item has a negative type, so the type has to travel as a signed number and come
    // back as it was.
    reply.items = {{kItemTypeContainer, u"Bin", kGuid, 3},
                   {static_cast<ItemType>(-7), kAwkwardText, Guid(), kNoContainer}};
    reply.more = true;
    const Reply back = DecodeReply(EncodeReply(reply));
    EXPECT_EQ(back.error, 0);
    EXPECT_EQ(back.text, reply.text);
    EXPECT_EQ(back.texts, reply.texts);
    EXPECT_EQ(back.number, reply.number);
    EXPECT_EQ(back.path, reply.path);
    ExpectSameItems(back.items, reply.items);
    EXPECT_TRUE(back.more);
}

TEST(MessageCodecTest, SearchRepliesKeepWhereEachItemGoes) {
    Reply reply;
    reply.items = {{kItemTypeContainer, u"Act 1", kGuid, 5},
                   {kItemTypeSource, kAwkwardText, Guid(), kNoContainer}};
    // Parents and matched run parallel to items, one entry each. Act 1 has parent 1 and is no
    // match itself; the second item matched and has parent 5, the container that Act 1 names as
    // its children.
    reply.parents = {1, 5};
    reply.matched = {0, 1};
    reply.number = 0xFFFFFFFFFFFFFFFFull;
    const Reply back = DecodeReply(EncodeReply(reply));
    ExpectSameItems(back.items, reply.items);
    EXPECT_EQ(back.parents, reply.parents);
    EXPECT_EQ(back.matched, reply.matched);
    EXPECT_EQ(back.number, reply.number);
}

TEST(MessageCodecTest, ErrorRepliesKeepCodeAndDetail) {
    for (const std::int32_t code : {errors::kServerUnavailable, errors::kFileNotFound, 5, -1}) {
        Reply reply;
        reply.error = code;
        // The byte 0xff never occurs in UTF-8, so the detail must travel as raw bytes and not as
        // checked text.
        reply.detail = "why \xff";
        const Reply back = DecodeReply(EncodeReply(reply));
        EXPECT_EQ(back.error, code);
        EXPECT_EQ(back.detail, reply.detail);
    }
}

// Splits a run of frames into their payloads.
std::vector<std::string> Payloads(const std::string& frames) {
    std::vector<std::string> payloads;
    std::size_t at = 0;
    while (at < frames.size()) {
        unsigned char header[kFrameHeaderBytes];
        // Copied into unsigned bytes, so that a length byte of 0x80 or more is not read as
        // negative. A whole header must remain at this position.
        std::copy_n(frames.begin() + static_cast<std::ptrdiff_t>(at), kFrameHeaderBytes, header);
        const std::uint32_t length = ReadFrameLength(header);
        at += kFrameHeaderBytes;
        // If a frame claims too much, substr shortens the payload and the position moves past the
        // end, so the loop still finishes.
        EXPECT_LE(at + length, frames.size());
        payloads.push_back(frames.substr(at, length));
        at += length;
    }
    return payloads;
}

TEST(MessageCodecTest, ItemListsAreSplitIntoBoundedFramesInOrder) {
    // An empty list must still produce one frame, or the receiver would wait for a reply. 30,000
    // items need several: at 32 bytes plus a name averaging 29.5 two-byte units, an item takes
    // about 91 bytes, some 2.7 MB in all.
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{30'000}}) {
        ItemList items;
        for (std::size_t i = 0; i < count; ++i) {
            // Names run from 5 to 54 units, so frames have to be cut by bytes and not by a fixed
            // number of items.
            items.push_back({kItemTypeSource, u"Comp " + std::u16string(i % 50, u'x'),
                             Guid::Generate(), kNoContainer});
        }
        std::string frames;
        AppendItemFrames(frames, items);
        const auto payloads = Payloads(frames);
        ASSERT_FALSE(payloads.empty());
        ItemList back;
        for (std::size_t i = 0; i < payloads.size(); ++i) {
            EXPECT_LT(payloads[i].size(), 1024u * 1024u) << "frame " << i;
            Reply reply = DecodeReply(payloads[i]);
            // Every frame but the last announces another: with three payloads the flags are true,
            // true, false.
            EXPECT_EQ(reply.more, i + 1 < payloads.size()) << "frame " << i;
            back.insert(back.end(), reply.items.begin(), reply.items.end());
        }
        if (count == 30'000) {
            EXPECT_GT(payloads.size(), 1u);
        }
        ExpectSameItems(back, items);
    }
}

TEST(MessageCodecTest, AnItemTooLargeForAFrameIsAnError) {
    // Each unit takes two bytes, so the name alone already exceeds kMaxReplyBytes and no split
    // between items can help.
    ItemList items = {{kItemTypeSource, std::u16string(kMaxReplyBytes / 2 + 1, u'n'), Guid(), 0}};
    std::string frames;
    try {
        AppendItemFrames(frames, items);
        ADD_FAILURE() << "sent an item larger than a frame";
    } catch (const LinkError& error) {
        EXPECT_EQ(error.errorCode, errors::kNotAProjectFile);
    }
}

// Packs JSON directly, past the codec's own encoder, to build messages that encoder would not
// produce.
std::string Pack(const nlohmann::json& value) {
    std::string bytes;
    nlohmann::json::to_msgpack(value, bytes);
    return bytes;
}

nlohmann::json Bin(std::vector<std::uint8_t> bytes) {
    // Makes a MessagePack binary value; a plain vector would become an array of numbers.
    return nlohmann::json::binary(std::move(bytes));
}

// The name is printed when the payload is not refused, which tells the table's cases apart.
struct MalformedCase {
    std::string name;
    std::string payload;
};

TEST(MessageCodecTest, MalformedRequestsAreRefused) {
    using nlohmann::json;
    // The text "K" as one UTF-16 unit, low byte first. It is valid, so each case that uses it
    // fails for its own defect alone.
    const json server = Bin({'K', 0});
    // Op 14 is one past the 13 of the guids cases, so a new operation with that number must move
    // the unknown case. Guids are 16 bytes each, hence the 15 and 17. The last cases nest 60,000
    // arrays, or claim billions of entries or bytes in a few; they must end in MalformedMessage
    // too, not in a deep recursion or a huge allocation.
    const std::vector<MalformedCase> cases = {
        {"empty", ""},
        {"not MessagePack", "\xc1"},
        {"not a map", Pack(json::array({1, 2}))},
        {"no op", Pack({{"server", server}})},
        {"op 0", Pack({{"op", 0}, {"server", server}})},
        {"unknown op", Pack({{"op", 14}, {"server", server}})},
        {"op as text", Pack({{"op", "GetServerName"}, {"server", server}})},
        {"no server", Pack({{"op", 1}})},
        {"server as a string", Pack({{"op", 1}, {"server", "Kinemo"}})},
        {"odd-length text", Pack({{"op", 1}, {"server", Bin({'K', 0, 'i'})}})},
        {"open without path", Pack({{"op", 4}, {"server", server}})},
        {"project missing", Pack({{"op", 7}, {"server", server}})},
        {"negative project", Pack({{"op", 7}, {"server", server}, {"project", -1}})},
        {"container missing", Pack({{"op", 9}, {"server", server}, {"project", 1}})},
        {"prepare without project", Pack({{"op", 12}, {"server", server}})},
        {"search without text",
         Pack({{"op", 11}, {"server", server}, {"project", 1}, {"from", 0}, {"limit", 5}})},
        {"search without limit",
         Pack({{"op", 11}, {"server", server}, {"project", 1}, {"text", server}, {"from", 0}})},
        {"guid of 15 bytes", Pack({{"op", 8},
                                   {"server", server},
                                   {"project", 1},
                                   {"guid", Bin(std::vector<std::uint8_t>(15, 1))}})},
        {"sources without guids", Pack({{"op", 13}, {"server", server}, {"project", 1}})},
        {"guids of 17 bytes", Pack({{"op", 13},
                                    {"server", server},
                                    {"project", 1},
                                    {"guids", Bin(std::vector<std::uint8_t>(17, 1))}})},
        {"guids as an array",
         Pack({{"op", 13}, {"server", server}, {"project", 1}, {"guids", json::array()}})},
        {"trailing bytes", Pack({{"op", 1}, {"server", server}}) + "x"},
        {"deep nesting", std::string(60'000, '\x91') + '\xc0'},
        {"map claiming more entries than sent", "\xdf\xff\xff\xff\xff"},
        {"binary claiming more bytes than sent", "\x81\xa6server\xc6\x7f\xff\xff\xff"},
    };
    for (const auto& test : cases) {
        EXPECT_THROW(DecodeRequest(test.payload), MalformedMessage) << test.name;
    }
}

TEST(MessageCodecTest, EveryTruncationOfAMessageIsRefused) {
    const std::string request = EncodeRequest(MakeRequest(Operation::kGetSource));
    // Takes every proper prefix, from no bytes to one short of the whole. The full message is
    // valid and therefore left out.
    for (std::size_t length = 0; length < request.size(); ++length) {
        EXPECT_THROW(DecodeRequest(request.substr(0, length)), MalformedMessage) << length;
    }
    Reply reply;
    reply.items = {{kItemTypeSource, u"Comp", kGuid, 0}};
    const std::string encoded = EncodeReply(reply);
    for (std::size_t length = 0; length < encoded.size(); ++length) {
        EXPECT_THROW(DecodeReply(encoded.substr(0, length)), MalformedMessage) << length;
    }
}

// One packed item whose name claims `units` UTF-16 units and has `bytes` bytes.
std::vector<std::uint8_t> NamedItemBytes(std::uint32_t units, std::size_t bytes) {
    // Zeros fill the fields ahead of the name's length, so an item without a name takes 28 + 4 =
    // 32 bytes.
    std::vector<std::uint8_t> item(28, 0);
    for (int i = 0; i < 4; ++i) {
        // The low byte goes first: 100 units become 100, 0, 0, 0.
        item.push_back(static_cast<std::uint8_t>(units >> (8 * i)));
    }
    item.resize(item.size() + bytes, 'n');
    return item;
}

TEST(MessageCodecTest, MalformedRepliesAreRefused) {
    using nlohmann::json;
    // The sizes miss by little: 31 bytes is one short of the smallest item, 100 units need 200
    // bytes but get 99, and one unit needs two but gets one. A hit takes 9 bytes, an 8-byte parent
    // and a flag of 0 or 1, so 10 bytes do not divide evenly and a flag of 2 is refused. Hits also
    // need an item each.
    const std::vector<MalformedCase> cases = {
        {"error 0", Pack({{"error", 0}})},
        {"error beyond 32 bits", Pack({{"error", 0x100000000ll}})},
        {"items not a table", Pack({{"items", json::array({1})}})},
        {"a table cut inside an item", Pack({{"items", Bin(std::vector<std::uint8_t>(31, 0))}})},
        {"a name running past the table", Pack({{"items", Bin(NamedItemBytes(100, 99))}})},
        {"a name of an odd byte count", Pack({{"items", Bin(NamedItemBytes(1, 1))}})},
        {"more not a boolean", Pack({{"more", 1}})},
        {"hits of a broken size", Pack({{"hits", Bin(std::vector<std::uint8_t>(10, 0))}})},
        {"hits without items", Pack({{"hits", Bin(std::vector<std::uint8_t>(9, 0))}})},
        {"a hit neither match nor container",
         Pack({{"items", Bin(NamedItemBytes(0, 0))}, {"hits", Bin({1, 0, 0, 0, 0, 0, 0, 0, 2})}})},
        {"texts holding a number", Pack({{"texts", json::array({1})}})},
    };
    for (const auto& test : cases) {
        EXPECT_THROW(DecodeReply(test.payload), MalformedMessage) << test.name;
    }
}

TEST(MessageCodecTest, FramesCarryTheirLength) {
    std::string frame;
    // The bytes of 0x012345 all differ, so a length written in the wrong order cannot pass.
    AppendFrame(frame, std::string(0x012345, 'p'));
    ASSERT_EQ(frame.size(), kFrameHeaderBytes + 0x012345);
    unsigned char header[kFrameHeaderBytes];
    std::copy_n(frame.begin(), kFrameHeaderBytes, header);
    EXPECT_EQ(ReadFrameLength(header), 0x012345u);
    // The most significant byte comes first, so the header starts with 0x00, 0x01.
    EXPECT_EQ(header[0], 0u);
    EXPECT_EQ(header[1], 0x01u);
}

}  // namespace
