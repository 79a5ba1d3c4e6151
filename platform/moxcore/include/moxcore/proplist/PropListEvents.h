#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "moxcore/filesupport/File.h"

namespace moxcore::proplist {

// One value of the XML storage form that is not a nested list, as the reader meets it. Texts
// are UTF-8 (a ustring's too: convert it if you keep it) and point into the reader's buffer:
// they are valid only during the call that gives them.
struct PropScalar {
    enum class Kind : std::uint8_t {
        SignedInt,
        UnsignedInt,
        Float,
        Bool,
        String,
        UString,
        Array,  // an array of ustrings; its elements follow as ArrayElement calls
    };

    Kind kind = Kind::Bool;
    std::int32_t signedInt = 0;
    std::uint32_t unsignedInt = 0;
    float floatValue = 0;
    bool boolValue = false;
    std::string_view text;  // String, UString
};

// Receives a property list as it is read, in document order, without the list being built.
// Every pair comes with its key: a nested list as ListBegin(key) ... ListEnd(), any other value
// as one Value call (an array's elements after it, then ArrayEnd). The top list opens with an
// empty key. Before a call is made the reader has checked everything the tree reader checks up
// to that point; keys are distinct within each list (a repeated key fails the read at the end
// of its pair, after its value was given). An exception thrown from a call ends the read and
// comes out of it unchanged.
class PropListEvents {
public:
    virtual void ListBegin(std::string_view key) = 0;
    virtual void ListEnd() = 0;
    virtual void Value(std::string_view key, const PropScalar& value) = 0;
    virtual void ArrayElement(std::string_view text);
    virtual void ArrayEnd();

protected:
    ~PropListEvents() = default;
};

// What reading a document from outside may cost beyond the handler's own keeping; a document
// beyond either is refused with Error. Unbounded by default.
struct PropListReadLimits {
    // The longest text (a key, string, ustring or array element), in UTF-8 bytes: each is
    // gathered whole before it is given. A file read in pieces also bounds by it the bytes
    // read without an element or text ending (a long tag, comment or declaration).
    std::size_t maxTextBytes = std::numeric_limits<std::size_t>::max();
    // Keys of the lists open at once: each list keeps its keys until it ends, to refuse a
    // repeated one.
    std::size_t maxOpenKeys = std::numeric_limits<std::size_t>::max();
};

// Reads the storage form (see PropListXML.h) and gives its contents to `events`. Throws Error
// exactly as ReadPropList does for a document that ReadPropList refuses.
void ReadPropListEvents(std::string_view xml, PropListEvents& events,
                        const PropListReadLimits& limits = {});

// The same for a file, read in pieces: the document is never held whole in memory. Refuses what
// ReadPropListFile refuses, with the same messages; a failure may come after some events.
void ReadPropListFileEvents(const filesupport::File& file, PropListEvents& events,
                            std::uintmax_t maxBytes = std::numeric_limits<std::uintmax_t>::max(),
                            const PropListReadLimits& limits = {});

}  // namespace moxcore::proplist
