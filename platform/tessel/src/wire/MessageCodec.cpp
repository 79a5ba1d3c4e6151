#include "tessel/wire/MessageCodec.h"

#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"
#include "tessel/wire/Frame.h"
#include "wire/BoundedJsonBuilder.h"

namespace tessel::wire {

namespace {

using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// No message nests deeper than a map holding an array ("texts").
constexpr std::size_t kMaxDepth = 2;
// Where a run of item frames is cut; a frame stays near this size.
constexpr std::size_t kItemFrameBudget = 256u * 1024u;

[[noreturn]] void Malformed(const std::string& why) {
    throw MalformedMessage(why);
}

// ---- values ----

Json TextValue(std::u16string_view text) {
    Bytes bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return Json::binary(std::move(bytes));
}

std::u16string ReadText(const Json& value, const char* what) {
    if (!value.is_binary() || value.get_binary().size() % 2 != 0) {
        Malformed(std::string(what) + " is not a UTF-16 text");
    }
    const Bytes& bytes = value.get_binary();
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return text;
}

Json GuidValue(const moxcore::utility::Guid& guid) {
    const auto& bytes = guid.Bytes();
    return Json::binary(Bytes(bytes.begin(), bytes.end()));
}

moxcore::utility::Guid ReadGuid(const Json& value) {
    if (!value.is_binary() || value.get_binary().size() != 16) {
        Malformed("a guid is not 16 bytes");
    }
    std::array<std::uint8_t, 16> bytes{};
    std::copy(value.get_binary().begin(), value.get_binary().end(), bytes.begin());
    return moxcore::utility::Guid::FromBytes(bytes);
}

std::uint64_t ReadUnsigned(const Json& value, const char* what) {
    if (!value.is_number_unsigned()) {
        Malformed(std::string(what) + " is not an unsigned number");
    }
    return value.get<std::uint64_t>();
}

std::int32_t ReadInt32(const Json& value, const char* what) {
    if (!value.is_number_integer()) {
        Malformed(std::string(what) + " is not a number");
    }
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > std::uint64_t{std::numeric_limits<std::int32_t>::max()}) {
            Malformed(std::string(what) + " is out of range");
        }
        return static_cast<std::int32_t>(value.get<std::uint64_t>());
    }
    const std::int64_t number = value.get<std::int64_t>();
    if (number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max()) {
        Malformed(std::string(what) + " is out of range");
    }
    return static_cast<std::int32_t>(number);
}

// Items travel as one packed table per frame rather than as a MessagePack array each: a
// container of ten thousand items is then a single value to write and to read. Per item, all
// little-endian: type (4 bytes), container (8), guid (16), name length in UTF-16 units (4),
// the name's units.
constexpr std::size_t kItemFixedBytes = 4 + 8 + 16 + 4;

void PutLittleEndian(Bytes& out, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::uint64_t GetLittleEndian(const std::uint8_t* in, std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        value |= std::uint64_t{in[i]} << (8 * i);
    }
    return value;
}

void PackItem(Bytes& out, const ItemRecord& item) {
    PutLittleEndian(out, static_cast<std::uint32_t>(item.type), 4);
    PutLittleEndian(out, item.children, 8);
    out.insert(out.end(), item.guid.Bytes().begin(), item.guid.Bytes().end());
    PutLittleEndian(out, item.name.size(), 4);
    for (const char16_t unit : item.name) {
        PutLittleEndian(out, unit, 2);
    }
}

Json ItemTable(const ItemList& items, std::size_t begin, std::size_t end) {
    Bytes table;
    std::size_t size = 0;
    for (std::size_t i = begin; i < end; ++i) {
        size += kItemFixedBytes + 2 * items[i].name.size();
    }
    table.reserve(size);
    for (std::size_t i = begin; i < end; ++i) {
        PackItem(table, items[i]);
    }
    return Json::binary(std::move(table));
}

ItemList ReadItemTable(const Json& value) {
    if (!value.is_binary()) {
        Malformed("\"items\" is not an item table");
    }
    const Bytes& table = value.get_binary();
    ItemList items;
    std::size_t at = 0;
    while (at < table.size()) {
        if (table.size() - at < kItemFixedBytes) {
            Malformed("an item is cut short");
        }
        const std::uint8_t* fixed = table.data() + at;
        ItemRecord item;
        item.type = static_cast<ItemType>(static_cast<std::int32_t>(GetLittleEndian(fixed, 4)));
        item.children = GetLittleEndian(fixed + 4, 8);
        std::array<std::uint8_t, 16> guid{};
        std::copy_n(fixed + 12, 16, guid.begin());
        item.guid = moxcore::utility::Guid::FromBytes(guid);
        const std::uint64_t units = GetLittleEndian(fixed + 28, 4);
        at += kItemFixedBytes;
        if ((table.size() - at) / 2 < units) {
            Malformed("an item's name runs past the table");
        }
        item.name.resize(units);
        for (std::size_t i = 0; i < units; ++i, at += 2) {
            item.name[i] = static_cast<char16_t>(GetLittleEndian(table.data() + at, 2));
        }
        items.push_back(std::move(item));
    }
    return items;
}

// A search reply's placement of its items, one packed table: per item, the container it is in
// (8 bytes, little-endian) and whether it matched (1 byte).
constexpr std::size_t kHitBytes = 8 + 1;

Json HitTable(const std::vector<ContainerId>& parents, const std::vector<std::uint8_t>& matched) {
    Bytes table;
    table.reserve(parents.size() * kHitBytes);
    for (std::size_t i = 0; i < parents.size(); ++i) {
        PutLittleEndian(table, parents[i], 8);
        table.push_back(i < matched.size() && matched[i] != 0 ? 1 : 0);
    }
    return Json::binary(std::move(table));
}

void ReadHitTable(const Json& value, Reply& reply) {
    if (!value.is_binary() || value.get_binary().size() % kHitBytes != 0) {
        Malformed("\"hits\" is not a hit table");
    }
    const Bytes& table = value.get_binary();
    for (std::size_t at = 0; at < table.size(); at += kHitBytes) {
        reply.parents.push_back(GetLittleEndian(table.data() + at, 8));
        if (table[at + 8] > 1) {
            Malformed("a hit is neither a match nor a container");
        }
        reply.matched.push_back(table[at + 8]);
    }
}

// ---- messages ----

Json Parse(std::string_view payload) {
    BoundedJsonBuilder builder(kMaxDepth);
    const bool parsed = Json::sax_parse(payload.begin(), payload.end(), &builder,
                                        Json::input_format_t::msgpack, true);
    if (!parsed) {
        Malformed("not MessagePack: " + builder.Failure());
    }
    if (!builder.Result().is_object()) {
        Malformed("a message is not a map");
    }
    return std::move(builder.Result());
}

const Json* Find(const Json& map, const char* key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &*found;
}

const Json& Require(const Json& map, const char* key) {
    const Json* value = Find(map, key);
    if (value == nullptr) {
        Malformed(std::string("no \"") + key + "\"");
    }
    return *value;
}

std::string ToMessagePack(const Json& message) {
    std::string bytes;
    Json::to_msgpack(message, bytes);
    return bytes;
}

bool NamesProject(Operation operation) {
    switch (operation) {
        case Operation::kCloseProject:
        case Operation::kGetProjectFile:
        case Operation::kGetRootItem:
        case Operation::kGetSource:
        case Operation::kGetContainerItems:
        case Operation::kSearchProject:
        case Operation::kPrepareSearch:
        case Operation::kGetSources:
            return true;
        default:
            return false;
    }
}

Operation ReadOperation(const Json& value) {
    const std::uint64_t number = ReadUnsigned(value, "\"op\"");
    if (number < static_cast<std::uint64_t>(Operation::kGetServerName) ||
        number > static_cast<std::uint64_t>(Operation::kGetSources)) {
        Malformed("unknown operation " + std::to_string(number));
    }
    return static_cast<Operation>(number);
}

}  // namespace

std::string EncodeRequest(const Request& request) {
    Json message = {{"op", static_cast<std::uint8_t>(request.operation)},
                    {"server", TextValue(request.server)}};
    if (NamesProject(request.operation)) {
        message["project"] = request.project;
    }
    if (request.operation == Operation::kGetContainerItems) {
        message["container"] = request.container;
    }
    if (request.operation == Operation::kOpenProject) {
        message["path"] = TextValue(request.path);
    }
    if (request.operation == Operation::kGetSource) {
        message["guid"] = GuidValue(request.guid);
    }
    if (request.operation == Operation::kGetSources) {
        Bytes guids;
        guids.reserve(16 * request.guids.size());
        for (const moxcore::utility::Guid& guid : request.guids) {
            guids.insert(guids.end(), guid.Bytes().begin(), guid.Bytes().end());
        }
        message["guids"] = Json::binary(std::move(guids));
    }
    if (request.operation == Operation::kSearchProject) {
        message["text"] = TextValue(request.text);
        message["from"] = request.from;
        message["limit"] = request.limit;
    }
    return ToMessagePack(message);
}

Request DecodeRequest(std::string_view payload) {
    const Json message = Parse(payload);
    Request request;
    request.operation = ReadOperation(Require(message, "op"));
    request.server = ReadText(Require(message, "server"), "\"server\"");
    if (NamesProject(request.operation)) {
        request.project = ReadUnsigned(Require(message, "project"), "\"project\"");
    }
    if (request.operation == Operation::kGetContainerItems) {
        request.container = ReadUnsigned(Require(message, "container"), "\"container\"");
    }
    if (request.operation == Operation::kOpenProject) {
        request.path = ReadText(Require(message, "path"), "\"path\"");
    }
    if (request.operation == Operation::kGetSource) {
        request.guid = ReadGuid(Require(message, "guid"));
    }
    if (request.operation == Operation::kGetSources) {
        const Json& guids = Require(message, "guids");
        if (!guids.is_binary() || guids.get_binary().size() % 16 != 0) {
            Malformed("\"guids\" is not a run of 16-byte guids");
        }
        const Bytes& bytes = guids.get_binary();
        for (std::size_t at = 0; at < bytes.size(); at += 16) {
            std::array<std::uint8_t, 16> guid{};
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), 16, guid.begin());
            request.guids.push_back(moxcore::utility::Guid::FromBytes(guid));
        }
    }
    if (request.operation == Operation::kSearchProject) {
        request.text = ReadText(Require(message, "text"), "\"text\"");
        request.from = ReadUnsigned(Require(message, "from"), "\"from\"");
        request.limit = ReadUnsigned(Require(message, "limit"), "\"limit\"");
    }
    return request;
}

std::string EncodeReply(const Reply& reply) {
    Json message = Json::object();
    if (reply.error != 0) {
        message["error"] = reply.error;
        message["detail"] = reply.detail;
        return ToMessagePack(message);
    }
    if (!reply.text.empty()) {
        message["text"] = TextValue(reply.text);
    }
    if (!reply.texts.empty()) {
        Json texts = Json::array();
        for (const auto& text : reply.texts) {
            texts.push_back(TextValue(text));
        }
        message["texts"] = std::move(texts);
    }
    if (reply.number != 0) {
        message["number"] = reply.number;
    }
    if (!reply.path.empty()) {
        message["path"] = TextValue(reply.path);
    }
    if (!reply.items.empty()) {
        message["items"] = ItemTable(reply.items, 0, reply.items.size());
    }
    if (!reply.parents.empty()) {
        message["hits"] = HitTable(reply.parents, reply.matched);
    }
    if (reply.more) {
        message["more"] = true;
    }
    return ToMessagePack(message);
}

Reply DecodeReply(std::string_view payload) {
    const Json message = Parse(payload);
    Reply reply;
    if (const Json* error = Find(message, "error")) {
        reply.error = ReadInt32(*error, "\"error\"");
        if (reply.error == 0) {
            Malformed("an error of code 0");
        }
        const Json* detail = Find(message, "detail");
        if (detail != nullptr && detail->is_string()) {
            reply.detail = detail->get<std::string>();
        }
        return reply;
    }
    if (const Json* text = Find(message, "text")) {
        reply.text = ReadText(*text, "\"text\"");
    }
    if (const Json* texts = Find(message, "texts")) {
        if (!texts->is_array()) {
            Malformed("\"texts\" is not an array");
        }
        for (const Json& text : *texts) {
            reply.texts.push_back(ReadText(text, "an element of \"texts\""));
        }
    }
    if (const Json* number = Find(message, "number")) {
        reply.number = ReadUnsigned(*number, "\"number\"");
    }
    if (const Json* path = Find(message, "path")) {
        reply.path = ReadText(*path, "\"path\"");
    }
    if (const Json* items = Find(message, "items")) {
        reply.items = ReadItemTable(*items);
    }
    if (const Json* hits = Find(message, "hits")) {
        ReadHitTable(*hits, reply);
        if (reply.parents.size() != reply.items.size()) {
            Malformed("the hits do not match the items");
        }
    }
    if (const Json* more = Find(message, "more")) {
        if (!more->is_boolean()) {
            Malformed("\"more\" is not a boolean");
        }
        reply.more = more->get<bool>();
    }
    return reply;
}

void AppendItemFrames(std::string& out, const ItemList& items, bool moreFollows) {
    std::size_t next = 0;
    do {
        const std::size_t begin = next;
        std::size_t budget = 0;
        while (next < items.size() && budget < kItemFrameBudget) {
            budget += kItemFixedBytes + 2 * items[next++].name.size();
        }
        Json message = {{"items", ItemTable(items, begin, next)}};
        if (next < items.size() || moreFollows) {
            message["more"] = true;
        }
        const std::string payload = ToMessagePack(message);
        if (payload.size() > kMaxReplyBytes) {
            throw LinkError(errors::kNotAProjectFile, "an item is too large to be sent");
        }
        AppendFrame(out, payload);
    } while (next < items.size());
}

}  // namespace tessel::wire
