#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "moxcore/proplist/PropList.h"
#include "xml/ExpatParser.h"

// Internal to libmoxcore: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxcore::proplist {

// Reads the XML storage form in one pass of the hardened expat owner. The nesting is kept on an
// explicit stack, never on the call stack, and refused past kMaxDepth elements; the text buffer and
// the per-pair state are reused from one element to the next. Every failure throws Error with the
// line it found.
class PropListReader : private xml::ExpatEvents {
public:
    PropListReader();
    PropListReader(const PropListReader&) = delete;
    PropListReader& operator=(const PropListReader&) = delete;

    PropList Read(std::string_view xml);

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
        bool seenChild = false;    // Map: its prop.list; Array: array.type; ArrayType: its type
        PropList* list = nullptr;  // List: the list being filled, owned by its pair or the result
    };

    // The key and value of one open prop.pair, reused by every pair at the same nesting.
    struct PairSlot {
        std::string key;
        PropValue value;
        bool hasKey = false;
        bool hasValue = false;
    };

    void StartElement(const char* name, const char** attributes) override;
    void EndElement(const char* name) override;
    void Characters(std::string_view piece) override;

    void StartInPair(std::string_view name, const char** attributes);
    void StartValue(std::string_view name, const char** attributes);
    void StartInArray(std::string_view name);
    void EndPair();
    void EndScalar(Kind kind);

    void Push(Kind kind, PropList* list = nullptr);
    PairSlot& CurrentSlot() { return slots[pairLevel - 1]; }
    std::string_view ElementName(Kind kind) const;
    [[noreturn]] void Fail(const std::string& message);

    xml::ExpatParser parser;
    PropList result;
    std::vector<Frame> frames;
    std::vector<PairSlot> slots;
    std::size_t pairLevel = 0;
    std::string text;
};

}  // namespace moxcore::proplist

#pragma GCC visibility pop
