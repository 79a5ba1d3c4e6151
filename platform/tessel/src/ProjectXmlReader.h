#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LoadedProject.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/xml/HardenedExpat.h"
#include "tessel/ProjectLimits.h"

// Internal to libtessel: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace tessel {

// Reads a project file straight from expat's callbacks into a LoadedProject, in one pass: the
// way a project opens, with no property-list layer, no per-element virtual call and no key set
// in between. It takes a project as projects are written: the keys a project has (in any
// order), each with the value it must have. Anything else gives nothing: a fault of the file or
// of the project, a limit reached, a key it does not know, the "children" of an item that is
// no container. ProjectReader then reads the file again, and either says what is wrong, in the
// words and by the rules it always has, or reads what is only unusual. What this reader accepts
// it reads exactly as ProjectReader does: the same items, names, guids and container ids.
class ProjectXmlReader {
public:
    explicit ProjectXmlReader(const ProjectLimits& limits);
    ProjectXmlReader(const ProjectXmlReader&) = delete;
    ProjectXmlReader& operator=(const ProjectXmlReader&) = delete;

    // One read per reader.
    std::optional<LoadedProject> Read(const moxcore::filesupport::File& file);
    // The same from the file's bytes; `file` is only what the project records as its file.
    std::optional<LoadedProject> Read(std::string_view xml, moxcore::filesupport::File file);

private:
    // The open elements.
    enum class Frame : std::uint8_t {
        Map,        // <prop.map>
        TopList,    // the <prop.list> of the whole project
        ItemList,   // an item's
        ChildList,  // an item's "children"
        Pair,
        Key,
        Value,  // <int>, <string> or <ustring>
    };
    // What the key of a pair is, by the list it is in: each a bit of that list's `seen`.
    enum Key : std::uint8_t {
        kNoKey = 0,
        kVersion = 1,  // top: "TesselProject"
        kRoot = 2,
        kChildren = 1,  // item
        kGuid = 2,
        kName = 4,
        kType = 8,
        kCount = 1,  // children: "count"
        kChild = 2,  // "child-N"
    };

    struct PairState {
        std::uint8_t key = kNoKey;
        bool hasValue = false;
        std::uint32_t childIndex = 0;
    };
    struct TopState {
        std::uint8_t seen = 0;
        std::uint32_t keys = 0;
        std::uint32_t version = 0;
        ContainerId rootList = kNoContainer;
    };
    struct ItemState {
        bool isRoot = false;
        std::uint8_t seen = 0;
        std::uint32_t keys = 0;
        std::uint32_t index = 0;  // in its container
        std::size_t level = 0;    // the root is 0, its items 1
        std::int32_t type = 0;
        std::u16string name;
        moxcore::utility::Guid guid;
        ContainerId children = kNoContainer;
    };
    struct ChildListState {
        std::size_t level = 0;  // of its items
        bool hasCount = false;
        std::uint32_t count = 0;
        std::uint64_t entries = 0;
        // The children read so far, in file order (their keys' order, not their indexes').
        // In blocks: a vector may hold twice the room the largest list needs at the peak.
        std::deque<std::pair<std::uint32_t, ItemRecord>> read;
    };

    // expat's callbacks, defined beside the reader where expat's calling convention is known.
    struct Callbacks;

    std::optional<LoadedProject> Finish(moxcore::filesupport::File file);
    // After each piece: what a long stretch without an event would cost the property-list
    // reader, this reader does not take.
    void CheckStretch();

    void StartElement(const char* name, const char** attributes);
    void EndElement();
    void Characters(const char* text, std::size_t length);
    void MoreText(const char* text, std::size_t length);
    void BeginText(Frame frame);
    // Before expat's buffer moves on.
    void KeepText();
    void MarkEvent();
    void GiveUp();

    void StartInPair(const char* name, const char** attributes);
    void StartInt(const char** attributes, bool isSigned);
    void BeginItem(bool isRoot, std::uint32_t index, std::size_t level);
    void BeginChildList();
    void EndKey();
    void EndValue();
    void EndPair();
    void EndItem();
    void EndChildList();
    void EndTop();
    ContainerId AddList(ItemList list);

    const ProjectLimits& limits;
    moxcore::xml::ExpatParserHandle parser;
    bool gaveUp = false;
    bool done = false;  // the whole project was read
    LoadedProject project;

    // The open elements, never more than the property-list reader's limit, and the open pairs.
    std::array<Frame, std::size_t(moxcore::proplist::kMaxDepth)> frames{};
    std::size_t depth = 0;
    std::array<PairState, std::size_t(moxcore::proplist::kMaxDepth)> pairs{};
    std::size_t pairDepth = 0;
    TopState top;
    bool mapHasList = false;
    // Kept across items and lists at the same nesting, for their room: the first `itemDepth`
    // and `childDepth` of them are open.
    std::vector<ItemState> items;
    std::size_t itemDepth = 0;
    std::vector<ChildListState> childLists;
    std::size_t childDepth = 0;
    std::vector<std::uint8_t> placed;  // which children of a list are placed, as it ends
    // Every container's items, numbered as read (ids from 1); renumbered by NumberContainers.
    std::vector<ItemList> lists;
    // The text of the key or value being read (`inText`): while it has come in one piece, a view
    // of expat's buffer, which stays until the piece of the file it is in has been parsed;
    // copied into `ownText` before that, or once a second piece comes.
    bool inText = false;
    bool textOwned = false;
    std::string_view text;
    std::string ownText;
    std::size_t itemCount = 0;
    std::size_t nameBytes = 0;  // of every name read, in UTF-8
    std::size_t openKeys = 0;   // in the lists open at once

    std::uint64_t fed = 0;  // bytes fed so far
    // No event came after this many bytes: where the first event of the last piece that had
    // one stood, which the last event of all did not come before.
    std::uint64_t lastEventBound = 0;
    bool eventInPiece = false;
    std::uint64_t firstEventInPiece = 0;
};

}  // namespace tessel

#pragma GCC visibility pop
