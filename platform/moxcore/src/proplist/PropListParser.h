#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "moxcore/proplist/PropListEvents.h"
#include "xml/ExpatParser.h"

// Internal to libmoxcore: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxcore::proplist {

// The keys of one open list, to refuse a repeated one. Keys that arrive in ascending order (as
// every writer of the storage form writes them) are only appended; the first one out of order
// builds a hash index over all of them, so a list of any order costs linear time.
class KeySet {
public:
    KeySet() : index(16, Hash{this}, Equal{this}) {}
    KeySet(const KeySet&) = delete;
    KeySet& operator=(const KeySet&) = delete;

    // False when `key` is in the set already.
    bool Insert(std::string_view key);
    void Clear();
    std::size_t Size() const { return ends.size(); }

private:
    struct Hash {
        const KeySet* keys;
        std::size_t operator()(std::uint32_t id) const;
    };
    struct Equal {
        const KeySet* keys;
        bool operator()(std::uint32_t a, std::uint32_t b) const;
    };

    std::string_view At(std::uint32_t id) const;
    static bool After(std::string_view key, std::string_view previous);
    bool ContainsSorted(std::string_view key) const;

    std::string bytes;                // every key, one after the other
    std::vector<std::uint64_t> ends;  // where each key ends in `bytes`
    bool sorted = true;
    // Ids of keys; the id one past the end stands for the key being looked up.
    std::unordered_set<std::uint32_t, Hash, Equal> index;
    std::string_view probe;
};

// Reads the XML storage form in pieces through the hardened expat owner and gives what it reads
// to a PropListEvents. The nesting is kept on an explicit stack, never on the call stack, and
// refused past kMaxDepth elements; the text buffer and the per-pair state are reused from one
// element to the next. Every failure throws Error with the line it found.
class PropListParser : private xml::ExpatEvents {
public:
    // `where` goes before each message of the parser's own (not the events'), such as a path
    // and ": ".
    explicit PropListParser(PropListEvents& events, std::string where = {},
                            const PropListReadLimits& limits = {});
    PropListParser(const PropListParser&) = delete;
    PropListParser& operator=(const PropListParser&) = delete;

    // Feeds the next piece of the document; `last` says nothing follows.
    void Feed(std::string_view piece, bool last);
    // The same without a copy: the piece is read into `GetBuffer(size)`, then its `length`
    // (at most that size) fed with FeedBuffer.
    char* GetBuffer(std::size_t size) { return parser.GetBuffer(size); }
    void FeedBuffer(std::size_t length, bool last);
    // The whole document at once.
    void ParseAll(std::string_view xml);

private:
    enum class Kind : std::uint8_t {
        Map,
        List,
        Pair,
        Key,
        SignedInt,
        UnsignedInt,
        Float,
        Bool,
        String,
        UString,
        Array,
        ArrayType,
        ArrayTypeElement,
        ArrayElement,
    };

    struct Frame {
        Kind kind;
        bool seenChild = false;  // Map: its prop.list; Array: array.type; ArrayType: its type
    };

    // The key of one open prop.pair, reused by every pair at the same nesting.
    struct PairSlot {
        std::string key;
        bool hasKey = false;
        bool hasValue = false;
        bool boolValue = false;  // the element name of a <true/> or <false/>, for messages
    };

    void StartElement(const char* name, const char** attributes) override;
    void EndElement(const char* name) override;
    void Characters(std::string_view piece) override;

    void StartInPair(const char* name, const char** attributes);
    void StartValue(const char* name, const char** attributes);
    void StartInArray(const char* name);
    void EndPair();
    void EndScalar(Kind kind);
    void OpenList();

    void Push(Kind kind);
    PairSlot& CurrentSlot() { return slots[pairLevel - 1]; }
    std::string_view ElementName(Kind kind) const;
    void Check(xml::ExpatParser::Status status);
    void CheckStretch();
    void Seen();
    [[noreturn]] void Fail(const std::string& message);

    PropListEvents& events;
    const std::string where;
    const PropListReadLimits limits;
    xml::ExpatParser parser;
    std::vector<Frame> frames;
    std::vector<PairSlot> slots;
    // One per open prop.list, reused by every list at the same nesting.
    std::vector<std::unique_ptr<KeySet>> keySets;
    std::size_t listLevel = 0;
    std::size_t openKeys = 0;     // in every KeySet of an open list
    std::uint64_t fed = 0;        // bytes fed so far
    std::uint64_t lastEvent = 0;  // where the last event was raised
    std::size_t pairLevel = 0;
    std::string text;
};

}  // namespace moxcore::proplist

#pragma GCC visibility pop
