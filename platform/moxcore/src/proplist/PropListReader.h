#pragma once

#include <expat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "moxcore/proplist/PropList.h"

namespace moxcore::proplist {

// Reads the XML storage form in one expat pass. The nesting is kept on an explicit stack, never
// on the call stack, and refused past kMaxDepth elements; the text buffer and the per-pair state
// are reused from one element to the next. Every failure throws Error with the line it found.
class PropListReader {
public:
    PropListReader();
    ~PropListReader();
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

    static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL OnEnd(void* self, const XML_Char* name);
    static void XMLCALL OnText(void* self, const XML_Char* text, int length);
    static void XMLCALL OnEntityDecl(void* self, const XML_Char*, int, const XML_Char*, int,
                                     const XML_Char*, const XML_Char*, const XML_Char*,
                                     const XML_Char*);
    static int XMLCALL OnExternalEntity(XML_Parser parser, const XML_Char*, const XML_Char*,
                                        const XML_Char*, const XML_Char*);

    void Start(std::string_view name, const XML_Char** attributes);
    void StartInPair(std::string_view name, const XML_Char** attributes);
    void StartValue(std::string_view name, const XML_Char** attributes);
    void StartInArray(std::string_view name);
    void End();
    void EndPair();
    void EndScalar(Kind kind);
    void Text(std::string_view text);

    void Push(Kind kind, PropList* list = nullptr);
    PairSlot& CurrentSlot() { return slots[pairLevel - 1]; }
    std::string_view ElementName(Kind kind) const;
    void Fail(const std::string& message);
    void ParseAll(std::string_view xml);
    [[noreturn]] void ThrowParseError() const;

    XML_Parser parser;
    PropList result;
    std::vector<Frame> frames;
    std::vector<PairSlot> slots;
    std::size_t pairLevel = 0;
    std::string text;
    std::string error;
};

}  // namespace moxcore::proplist
