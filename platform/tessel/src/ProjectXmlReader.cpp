#include "ProjectXmlReader.h"

#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <utility>

#include "moxcore/proplist/PropListText.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/UnicodeString.h"

namespace tessel {

namespace {

using moxcore::proplist::IsXmlSpace;
using moxcore::proplist::ParseXmlNumber;
using moxcore::proplist::TrimXmlSpace;

template <std::size_t N, std::size_t... I>
bool IsNameAt(const char* name, const char (&expected)[N], std::index_sequence<I...>) {
    return ((name[I] == expected[I]) && ...);
}

// Whether the element name `name` is `expected`, compared byte by byte up to the end of
// `expected` (its null included), each byte only after the one before it matched, so never past
// the end of `name`, which is never measured first. Unrolled: one comparison a byte.
template <std::size_t N>
bool IsName(const char* name, const char (&expected)[N]) {
    return IsNameAt(name, expected, std::make_index_sequence<N>());
}

// Whether a key is `expected`; of a known length, compared without a call.
template <std::size_t N>
bool Is(std::string_view text, const char (&expected)[N]) {
    return text.size() == N - 1 && std::memcmp(text.data(), expected, N - 1) == 0;
}

// The value of attribute `name`, null when it is absent.
template <std::size_t N>
const char* FindAttribute(const char** attributes, const char (&name)[N]) {
    for (; attributes[0] != nullptr; attributes += 2) {
        if (IsName(attributes[0], name)) {
            return attributes[1];
        }
    }
    return nullptr;
}

// The index N of a key "child-N" written as the number is written (no sign, no leading zero),
// the only form a container's children are looked up by.
std::optional<std::uint32_t> ChildIndex(std::string_view key) {
    constexpr std::string_view kPrefix = "child-";
    if (key.size() <= kPrefix.size() || key.substr(0, kPrefix.size()) != kPrefix) {
        return std::nullopt;
    }
    const std::string_view digits = key.substr(kPrefix.size());
    if ((digits.size() > 1 && digits.front() == '0') || digits.front() == '+') {
        return std::nullopt;
    }
    std::uint32_t index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return index;
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

}  // namespace

// No exception may unwind through expat's C frames: one that an event throws (no memory, a
// guid that is none) ends the read with nothing, as any other doubt does.
struct ProjectXmlReader::Callbacks {
    static ProjectXmlReader& Of(void* parser) {
        return *static_cast<ProjectXmlReader*>(XML_GetUserData(static_cast<XML_Parser>(parser)));
    }

    // Each callback is one function with what it calls here: a call less per event.
    [[gnu::flatten]] static void XMLCALL Start(void* parser, const XML_Char* name,
                                               const XML_Char** attributes) {
        ProjectXmlReader& reader = Of(parser);
        try {
            reader.StartElement(name, attributes);
        } catch (...) {
            reader.GiveUp();
        }
    }

    [[gnu::flatten]] static void XMLCALL End(void* parser, const XML_Char*) {
        ProjectXmlReader& reader = Of(parser);
        try {
            reader.EndElement();
        } catch (...) {
            reader.GiveUp();
        }
    }

    // The end of a line between elements, most of what expat reports, costs no more than a
    // look; the rest goes to Characters.
    static void XMLCALL Text(void* parser, const XML_Char* text, int length) {
        ProjectXmlReader& reader = Of(parser);
        if (reader.eventInPiece && !reader.inText && length == 1 && *text == '\n') {
            return;
        }
        MoreCharacters(reader, text, length);
    }

    [[gnu::flatten, gnu::noinline]] static void MoreCharacters(ProjectXmlReader& reader,
                                                               const XML_Char* text, int length) {
        try {
            reader.Characters(text, static_cast<std::size_t>(length));
        } catch (...) {
            reader.GiveUp();
        }
    }
};

ProjectXmlReader::ProjectXmlReader(const ProjectLimits& limits)
    : limits(limits), parser(moxcore::xml::MakeHardenedExpatParser()) {
    XML_Parser p = parser.get();
    XML_SetUserData(p, this);
    XML_SetElementHandler(p, &Callbacks::Start, &Callbacks::End);
    XML_SetCharacterDataHandler(p, &Callbacks::Text);
}

std::optional<LoadedProject> ProjectXmlReader::Read(const moxcore::filesupport::File& file) {
    // What the property-list reader refuses to read, or cannot, is left to it to say.
    const Descriptor in{::open(file.GetFSPath().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat status {};
    if (in.fd < 0 || ::fstat(in.fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uintmax_t>(status.st_size) > limits.maxFileBytes) {
        return std::nullopt;
    }
    // Pieces as the property-list reader's, read straight into expat's buffer.
    constexpr int kPiece = 1 << 18;
    XML_Parser p = parser.get();
    for (;;) {
        void* const buffer = XML_GetBuffer(p, kPiece);
        if (buffer == nullptr) {
            return std::nullopt;
        }
        const ssize_t got = ::read(in.fd, buffer, kPiece);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        fed += static_cast<std::uint64_t>(got);
        // The file may grow while it is read.
        if (fed > limits.maxFileBytes) {
            return std::nullopt;
        }
        if (XML_ParseBuffer(p, static_cast<int>(got), got == 0) != XML_STATUS_OK || gaveUp) {
            return std::nullopt;
        }
        KeepText();
        CheckStretch();
        if (gaveUp) {
            return std::nullopt;
        }
        if (got == 0) {
            return Finish(file);
        }
    }
}

std::optional<LoadedProject> ProjectXmlReader::Read(std::string_view xml,
                                                    moxcore::filesupport::File file) {
    // expat takes an int length, so a huge document goes in pieces.
    constexpr std::size_t kChunk = std::size_t(1) << 30;
    do {
        const std::size_t length = std::min(xml.size(), kChunk);
        const bool last = length == xml.size();
        if (XML_Parse(parser.get(), xml.data(), static_cast<int>(length), last) != XML_STATUS_OK ||
            gaveUp) {
            return std::nullopt;
        }
        KeepText();
        xml.remove_prefix(length);
    } while (!xml.empty());
    return Finish(std::move(file));
}

std::optional<LoadedProject> ProjectXmlReader::Finish(moxcore::filesupport::File file) {
    if (gaveUp || !done) {
        return std::nullopt;
    }
    project.file = std::move(file);
    return std::move(project);
}

// The property-list reader refuses a file once more bytes than a text may hold have come
// without an event after the last one; the last event of a piece came no earlier than its
// first, so a file this reader takes never has such a stretch. Asking expat where each event
// stands would cost a call per event.
void ProjectXmlReader::CheckStretch() {
    if (eventInPiece) {
        lastEventBound = firstEventInPiece;
        eventInPiece = false;
    }
    if (fed - lastEventBound > limits.maxTextBytes) {
        GiveUp();
    }
}

void ProjectXmlReader::MarkEvent() {
    if (!eventInPiece) {
        eventInPiece = true;
        const XML_Index at = XML_GetCurrentByteIndex(parser.get());
        firstEventInPiece = at > 0 ? static_cast<std::uint64_t>(at) : 0;
    }
}

// Stops the parse; expat may still report an event or two, which go nowhere.
void ProjectXmlReader::GiveUp() {
    gaveUp = true;
    XML_Parser p = parser.get();
    XML_SetElementHandler(p, nullptr, nullptr);
    XML_SetCharacterDataHandler(p, nullptr);
    XML_StopParser(p, XML_FALSE);
}

void ProjectXmlReader::StartElement(const char* name, const char** attributes) {
    MarkEvent();
    if (depth >= frames.size()) {
        return GiveUp();
    }
    if (depth == 0) {
        const char* version = FindAttribute(attributes, "version");
        if (!IsName(name, "prop.map") || (version != nullptr && !IsName(version, "4"))) {
            return GiveUp();
        }
        frames[depth++] = Frame::Map;
        return;
    }
    switch (frames[depth - 1]) {
        case Frame::Map:
            if (!IsName(name, "prop.list") || mapHasList) {
                return GiveUp();
            }
            mapHasList = true;
            frames[depth++] = Frame::TopList;
            return;
        case Frame::TopList:
        case Frame::ItemList:
        case Frame::ChildList:
            if (!IsName(name, "prop.pair")) {
                return GiveUp();
            }
            pairs[pairDepth++] = PairState();
            frames[depth++] = Frame::Pair;
            return;
        case Frame::Pair:
            return StartInPair(name, attributes);
        default:
            return GiveUp();
    }
}

void ProjectXmlReader::StartInPair(const char* name, const char** attributes) {
    PairState& pair = pairs[pairDepth - 1];
    if (pair.key == kNoKey) {
        if (!IsName(name, "key")) {
            return GiveUp();
        }
        return BeginText(Frame::Key);
    }
    if (pair.hasValue) {
        return GiveUp();
    }
    pair.hasValue = true;
    // The list the pair is in.
    switch (frames[depth - 2]) {
        case Frame::TopList:
            if (pair.key == kVersion) {
                return IsName(name, "int") ? StartInt(attributes, false) : GiveUp();
            }
            if (!IsName(name, "prop.list")) {
                return GiveUp();
            }
            return BeginItem(true, 0, 0);
        case Frame::ItemList:
            switch (pair.key) {
                case kChildren:
                    return IsName(name, "prop.list") ? BeginChildList() : GiveUp();
                case kType:
                    return IsName(name, "int") ? StartInt(attributes, true) : GiveUp();
                case kGuid:
                    if (!IsName(name, "string")) {
                        return GiveUp();
                    }
                    break;
                default:  // kName
                    if (!IsName(name, "ustring")) {
                        return GiveUp();
                    }
            }
            return BeginText(Frame::Value);
        default:  // Frame::ChildList
            if (pair.key == kCount) {
                return IsName(name, "int") ? StartInt(attributes, false) : GiveUp();
            }
            if (!IsName(name, "prop.list")) {
                return GiveUp();
            }
            if (++itemCount > limits.maxItems) {
                return GiveUp();
            }
            return BeginItem(false, pair.childIndex, childLists[childDepth - 1].level);
    }
}

// An <int> of the sign the key wants, of the one size there is.
void ProjectXmlReader::StartInt(const char** attributes, bool isSigned) {
    const char* type = FindAttribute(attributes, "type");
    const char* size = FindAttribute(attributes, "size");
    if ((size != nullptr && !IsName(size, "32")) || type == nullptr ||
        !(isSigned ? IsName(type, "signed") : IsName(type, "unsigned"))) {
        return GiveUp();
    }
    BeginText(Frame::Value);
}

void ProjectXmlReader::BeginText(Frame frame) {
    inText = true;
    textOwned = false;
    text = {};
    frames[depth++] = frame;
}

void ProjectXmlReader::BeginItem(bool isRoot, std::uint32_t index, std::size_t level) {
    if (itemDepth == items.size()) {
        items.emplace_back();
    }
    ItemState& item = items[itemDepth++];
    item.isRoot = isRoot;
    item.seen = 0;
    item.keys = 0;
    item.index = index;
    item.level = level;
    item.type = 0;
    item.name.clear();
    item.guid = moxcore::utility::Guid();
    item.children = kNoContainer;
    frames[depth++] = Frame::ItemList;
}

void ProjectXmlReader::BeginChildList() {
    const std::size_t level = items[itemDepth - 1].level + 1;
    if (childDepth == childLists.size()) {
        childLists.emplace_back();
    }
    ChildListState& children = childLists[childDepth++];
    children.level = level;
    children.hasCount = false;
    children.count = 0;
    children.entries = 0;
    children.read.clear();
    frames[depth++] = Frame::ChildList;
}

void ProjectXmlReader::EndElement() {
    MarkEvent();
    const Frame frame = frames[--depth];
    switch (frame) {
        case Frame::Map:
            if (!mapHasList) {
                return GiveUp();
            }
            done = true;
            return;
        case Frame::TopList:
            return EndTop();
        case Frame::ItemList:
            return EndItem();
        case Frame::ChildList:
            return EndChildList();
        case Frame::Pair:
            return EndPair();
        case Frame::Key:
            inText = false;
            return EndKey();
        case Frame::Value:
            inText = false;
            return EndValue();
    }
}

// Names what the key is, by the list it is in (below its pair); a key this reader does not
// know, or one the list has had, ends the read.
void ProjectXmlReader::EndKey() {
    PairState& pair = pairs[pairDepth - 1];
    const std::string_view key = text;
    switch (frames[depth - 2]) {
        case Frame::TopList:
            pair.key = Is(key, "TesselProject") ? kVersion : Is(key, "root") ? kRoot : kNoKey;
            if (pair.key == kNoKey || (top.seen & pair.key) != 0) {
                return GiveUp();
            }
            top.seen |= pair.key;
            return;
        case Frame::ItemList: {
            ItemState& item = items[itemDepth - 1];
            pair.key = Is(key, "children") ? kChildren
                       : Is(key, "guid")   ? kGuid
                       : Is(key, "name")   ? kName
                       : Is(key, "type")   ? kType
                                           : kNoKey;
            // The children of an item known to be no container are ProjectReader's to skip.
            if (pair.key == kNoKey || (item.seen & pair.key) != 0 ||
                (pair.key == kChildren && (item.seen & kType) != 0 &&
                 item.type != kItemTypeContainer)) {
                return GiveUp();
            }
            item.seen |= pair.key;
            return;
        }
        default: {  // Frame::ChildList
            ChildListState& children = childLists[childDepth - 1];
            if (Is(key, "count")) {
                if (children.hasCount) {
                    return GiveUp();
                }
                children.hasCount = true;
                pair.key = kCount;
                return;
            }
            const auto index = ChildIndex(key);
            if (!index) {
                return GiveUp();
            }
            // A repeated index is found when the list ends.
            pair.key = kChild;
            pair.childIndex = *index;
            return;
        }
    }
}

void ProjectXmlReader::EndValue() {
    const PairState& pair = pairs[pairDepth - 1];
    switch (frames[depth - 2]) {
        case Frame::TopList:  // "TesselProject"
            if (!ParseXmlNumber(text, top.version)) {
                return GiveUp();
            }
            return;
        case Frame::ChildList:  // "count"
            if (!ParseXmlNumber(text, childLists[childDepth - 1].count)) {
                return GiveUp();
            }
            return;
        default:
            break;
    }
    ItemState& item = items[itemDepth - 1];
    switch (pair.key) {
        case kType:
            if (!ParseXmlNumber(text, item.type) ||
                (item.type != kItemTypeContainer && item.children != kNoContainer)) {
                return GiveUp();
            }
            return;
        case kGuid:
            // Throws for a text that is no guid, which ends the read.
            item.guid = moxcore::utility::Guid(text);
            return;
        default:  // kName
            nameBytes += text.size();
            if (nameBytes > limits.maxNameBytes) {
                return GiveUp();
            }
            item.name = moxcore::utility::UTF8to16(text);
            // Held for as long as the project is open: no room beyond the text.
            if (item.name.capacity() > item.name.size()) {
                item.name.shrink_to_fit();
            }
    }
}

void ProjectXmlReader::EndPair() {
    const PairState& pair = pairs[--pairDepth];
    if (!pair.hasValue || ++openKeys > limits.maxOpenKeys) {
        return GiveUp();
    }
    switch (frames[depth - 1]) {
        case Frame::TopList:
            ++top.keys;
            return;
        case Frame::ItemList:
            ++items[itemDepth - 1].keys;
            return;
        default:  // Frame::ChildList
            ++childLists[childDepth - 1].entries;
    }
}

void ProjectXmlReader::EndItem() {
    ItemState& item = items[itemDepth - 1];
    openKeys -= item.keys;
    const bool isContainer = (item.seen & kType) != 0 && item.type == kItemTypeContainer;
    constexpr std::uint8_t kNamed = kName | kGuid;
    if ((item.seen & kType) == 0 || (item.isRoot && !isContainer) ||
        (!item.isRoot && (item.seen & kNamed) != kNamed) ||
        (!isContainer && (item.seen & kChildren) != 0)) {
        return GiveUp();
    }
    if (isContainer && item.children == kNoContainer) {
        // A container without children still gets its empty list and its id.
        item.children = AddList(ItemList());
    }
    --itemDepth;
    if (item.isRoot) {
        top.rootList = item.children;
        return;
    }
    childLists[childDepth - 1].read.emplace_back(
        item.index, ItemRecord{static_cast<ItemType>(item.type), std::move(item.name), item.guid,
                               item.children});
}

void ProjectXmlReader::EndChildList() {
    ChildListState& children = childLists[childDepth - 1];
    openKeys -= children.entries;
    const std::uint32_t count = children.count;
    // Every one of `count` keys besides "count" is a child below the count, once each.
    if (!children.hasCount || std::uint64_t{count} + 1 != children.entries ||
        (count > 0 && children.level > limits.maxDepth)) {
        return GiveUp();
    }
    ItemList ordered(count);
    placed.assign(count, 0);
    for (auto& [index, record] : children.read) {
        if (index >= count || placed[index] != 0) {
            return GiveUp();
        }
        placed[index] = 1;
        ordered[index] = std::move(record);
    }
    children.read.clear();
    --childDepth;
    items[itemDepth - 1].children = AddList(std::move(ordered));
}

void ProjectXmlReader::EndTop() {
    openKeys -= top.keys;
    if ((top.seen & kVersion) == 0 || top.version != 1) {
        return GiveUp();
    }
    if ((top.seen & kRoot) != 0) {
        NumberContainers(lists, top.rootList, project);
    }
    // else: a project without a top container
}

void ProjectXmlReader::Characters(const char* data, std::size_t length) {
    MarkEvent();
    if (inText) {
        if (text.empty() && !textOwned && length <= limits.maxTextBytes) {
            text = std::string_view(data, length);
            return;
        }
        return MoreText(data, length);
    }
    // Between elements: mostly the end of a line alone.
    if ((length != 1 || *data != '\n') && !std::all_of(data, data + length, IsXmlSpace)) {
        GiveUp();
    }
}

void ProjectXmlReader::MoreText(const char* data, std::size_t length) {
    KeepText();
    // The text never grows past the limit, so the difference cannot wrap.
    if (length > limits.maxTextBytes - ownText.size()) {
        return GiveUp();
    }
    ownText.append(data, length);
    text = ownText;
}

void ProjectXmlReader::KeepText() {
    if (inText && !textOwned) {
        ownText.assign(text);
        textOwned = true;
        text = ownText;
    }
}

ContainerId ProjectXmlReader::AddList(ItemList list) {
    lists.push_back(std::move(list));
    return lists.size();
}

}  // namespace tessel
