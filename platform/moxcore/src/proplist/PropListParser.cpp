/*
 * Checks a property list in XML against its grammar and turns it into typed events for a receiver.
 * Bytes go into the expat owner, which calls back with element starts, text and element ends. A
 * start is judged against the innermost open frame and pushes a new one, text gathers in one
 * shared buffer, and an end converts that buffer, reports the result and pops the frame. A pair's
 * key must be complete before its value, because the value is reported under it. A repeated key is
 * refused only when its pair ends, so the receiver has by then already seen the second value.
 */
#include "proplist/PropListParser.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "moxcore/proplist/PropListText.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/Error.h"
#include "utility/Concat.h"

namespace moxcore::proplist {

namespace {

// Whether the element name `name` is `expected`, compared byte by byte up to the end of
// `expected`, so never past the end of `name`: a name is never measured with strlen first,
// which would cost more than the comparison, once per element.
template <std::size_t N>
bool IsName(const char* name, const char (&expected)[N]) {
    // N counts the closing zero of the literal, so the zero is compared too. For "int", the name
    // "integer" fails at i = 3 ('e' against zero), and "in" fails at i = 2, before anything past
    // its end is read.
    for (std::size_t i = 0; i < N; ++i) {
        if (name[i] != expected[i]) {
            return false;
        }
    }
    return true;
}

// The value of attribute `name`, null when it is absent.
const char* FindAttribute(const char** attributes, const char* name) {
    // Expat passes names and values in turn, with a null after the last pair, hence the step of
    // two.
    for (; attributes[0] != nullptr; attributes += 2) {
        if (std::strcmp(attributes[0], name) == 0) {
            return attributes[1];
        }
    }
    return nullptr;
}

// from_chars reports a subnormal result as out of range although it is the closest float to
// the text; stored layouts do hold such values, so only a text with no finite float fails.
bool ParseFloat(std::string_view text, float& value) {
    text = TrimXmlSpace(text);
    if (text.empty()) {
        return false;
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole trimmed text: "1.5x" stops at the x and fails here, as does
    // "abc", where nothing is consumed. An out-of-range number still has its end set, so it goes
    // on to the next test.
    if (result.ptr != text.data() + text.size()) {
        return false;
    }
    if (result.ec == std::errc::result_out_of_range) {
        double wide = 0;
        const auto again = std::from_chars(text.data(), text.data() + text.size(), wide);
        // As a double, "1e-40" is in range and is cast to a subnormal float, while "1e39" is above
        // FLT_MAX and is refused.
        if (again.ec != std::errc() || std::abs(wide) > double(FLT_MAX)) {
            return false;
        }
        value = static_cast<float>(wide);
        return true;
    }
    return result.ec == std::errc();
}

}  // namespace

// The index stores only ids; hashing and comparing go through At to the key bytes, so no key is
// held twice.
std::size_t KeySet::Hash::operator()(std::uint32_t id) const {
    return std::hash<std::string_view>()(keys->At(id));
}

bool KeySet::Equal::operator()(std::uint32_t a, std::uint32_t b) const {
    return keys->At(a) == keys->At(b);
}

std::string_view KeySet::At(std::uint32_t id) const {
    // An id with no stored key yet stands for the key under test, which lets the index be searched
    // without first appending that key.
    if (id >= ends.size()) {
        return probe;
    }
    // A key begins where the one before it ends. With "ab" and "cde" stored, ends is {2, 5}, and
    // id 1 gives the 3 bytes from offset 2.
    const std::uint64_t begin = id == 0 ? 0 : ends[id - 1];
    return std::string_view(bytes).substr(begin, ends[id] - begin);
}

// key > previous, as string_view compares them (bytes unsigned), mostly decided by the first
// byte without a call of memcmp.
bool KeySet::After(std::string_view key, std::string_view previous) {
    if (!key.empty() && !previous.empty() && key.front() != previous.front()) {
        // Plain char may be signed, and then a UTF-8 byte such as 0xC3 would sort before 'a' and
        // disagree with the string_view order used below.
        return static_cast<unsigned char>(key.front()) >
               static_cast<unsigned char>(previous.front());
    }
    return key > previous;
}

// Binary search for the first key not less than the one sought, valid only while the keys are in
// ascending order. For "d" in a, c, e: middle 1 ("c") moves low to 2, middle 2 ("e") moves high to
// 2, and "e" is not "d", so the answer is false.
bool KeySet::ContainsSorted(std::string_view key) const {
    std::uint32_t low = 0;
    auto high = static_cast<std::uint32_t>(ends.size());
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (At(middle) < key) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < ends.size() && At(low) == key;
}

bool KeySet::Insert(std::string_view key) {
    const auto id = static_cast<std::uint32_t>(ends.size());
    if (sorted) {
        // While the keys ascend, one greater than the last cannot be a repeat, so the usual case
        // costs a single comparison.
        if (!ends.empty() && !After(key, At(id - 1))) {
            if (key == At(id - 1) || ContainsSorted(key)) {
                return false;
            }
            // The order is broken for good until Clear: the keys already stored are indexed once
            // here, and the new one joins them below, after it is appended.
            sorted = false;
            index.reserve(ends.size() + 1);
            for (std::uint32_t known = 0; known < id; ++known) {
                index.insert(known);
            }
        }
    } else {
        // id is one past the last key, so for this lookup At(id) yields the probe.
        probe = key;
        const bool known = index.count(id) != 0;
        // The view belongs to the caller and may not outlive this call, so it is dropped at once.
        probe = {};
        if (known) {
            return false;
        }
    }
    bytes.append(key);
    ends.push_back(bytes.size());
    if (!sorted) {
        // This must follow the push to ends: the set hashes the id through At, which finds the
        // stored bytes only once the end is recorded.
        index.insert(id);
    }
    return true;
}

void KeySet::Clear() {
    bytes.clear();
    ends.clear();
    index.clear();
    // Back to the cheap ascending mode, so one unordered list does not slow the next list that
    // reuses this set.
    sorted = true;
}

// Empty defaults, so a receiver with no use for array elements need not override these two.
void PropListEvents::ArrayElement(std::string_view) {}
void PropListEvents::ArrayEnd() {}

PropListParser::PropListParser(PropListEvents& events, std::string where,
                               const PropListReadLimits& limits)
    : events(events), where(std::move(where)), limits(limits), parser(*this) {
    frames.reserve(64);
    slots.reserve(32);
}

void PropListParser::Feed(std::string_view piece, bool last) {
    // Counted before parsing, but compared only after Check, so malformed XML is reported as such
    // rather than as a long stretch.
    fed += piece.size();
    Check(parser.Feed(piece, last));
    CheckStretch();
}

void PropListParser::FeedBuffer(std::size_t length, bool last) {
    fed += length;
    Check(parser.FeedBuffer(length, last));
    CheckStretch();
}

void PropListParser::CheckStretch() {
    // expat holds a tag, comment or declaration whole until it ends, and tells nothing of it
    // until then: a long stretch without an event is one growing in its buffer.
    if (fed - lastEvent > limits.maxTextBytes) {
        Fail(utility::Concat({"more than ", std::to_string(limits.maxTextBytes),
                              " bytes without an element or text"}));
    }
}

void PropListParser::ParseAll(std::string_view xml) {
    // Neither the byte count nor the stretch check is used here: the caller already holds the
    // whole document in memory.
    Check(parser.ParseAll(xml));
}

void PropListParser::Seen() {
    const long long at = parser.ByteIndex();
    // A negative index, expat's sign for no position, counts as the start of the document.
    lastEvent = at > 0 ? static_cast<std::uint64_t>(at) : 0;
}

void PropListParser::Check(xml::ExpatParser::Status status) {
    if (status == xml::ExpatParser::Status::Forbidden) {
        utility::ThrowError(where + "property list, line " + std::to_string(parser.Line()) +
                            ": entity declarations are not allowed, and external entities are "
                            "never loaded");
    }
    if (status != xml::ExpatParser::Status::Ok) {
        utility::ThrowError(where + "property list, line " + std::to_string(parser.Line()) +
                            ", column " + std::to_string(parser.Column()) +
                            ": malformed XML: " + std::string(parser.ErrorText()));
    }
}

// Thrown inside an expat event: the parser stops and the caller gets this Error as it is.
void PropListParser::Fail(const std::string& message) {
    utility::ThrowError(utility::Concat(
        {where, "property list, line ", std::to_string(parser.Line()), ": ", message}));
}

void PropListParser::Push(Kind kind) {
    frames.push_back(Frame{kind, false});
    // Each element starts with an empty buffer. No outer text is lost, since elements that carry
    // text are refused any child.
    text.clear();
}

void PropListParser::OpenList() {
    if (++listLevel > keySets.size()) {
        // Held by pointer because the hash and equality objects of a KeySet store its address,
        // which must stay the same when this vector grows.
        keySets.push_back(std::make_unique<KeySet>());
    }
    // The set may still hold the keys of an earlier list at the same nesting.
    keySets[listLevel - 1]->Clear();
    Push(Kind::List);
}

void PropListParser::StartElement(const char* rawName, const char** attributes) {
    Seen();
    // Tested before anything is pushed, so it covers elements of every kind: exactly kMaxDepth may
    // be open, and one more fails.
    if (frames.size() >= std::size_t(kMaxDepth)) {
        Fail(utility::Concat({"nesting deeper than ", std::to_string(kMaxDepth), " elements"}));
    }
    if (frames.empty()) {
        if (!IsName(rawName, "prop.map")) {
            Fail(utility::Concat(
                {"<", rawName, "> is not a property list: the root must be <prop.map>"}));
        }
        const char* version = FindAttribute(attributes, "version");
        // A missing version is accepted; only a version other than 4 is refused.
        if (version != nullptr && std::strcmp(version, "4") != 0) {
            Fail(utility::Concat({"unsupported prop.map version '", version, "'"}));
        }
        Push(Kind::Map);
        return;
    }
    Frame& top = frames.back();
    switch (top.kind) {
        case Kind::Map:
            if (!IsName(rawName, "prop.list") || top.seenChild) {
                Fail(utility::Concat(
                    {"<prop.map> must hold exactly one <prop.list>, found <", rawName, ">"}));
            }
            // Set before OpenList, whose push may move the frames and leave this reference
            // dangling.
            top.seenChild = true;
            // The outermost list belongs to no pair, so its key is empty.
            events.ListBegin({});
            OpenList();
            return;
        case Kind::List:
            if (!IsName(rawName, "prop.pair")) {
                Fail(utility::Concat({"unknown element <", rawName, "> in <prop.list>"}));
            }
            // A pair inside a nested list gets its own slot, because the outer pair still needs
            // its key when it ends. Slots are kept after use, and a new one is made only at a
            // nesting not reached before.
            if (++pairLevel > slots.size()) {
                slots.emplace_back();
            }
            // The old key text may stay: it is not used until hasKey is set again, and by then it
            // has been overwritten.
            CurrentSlot().hasKey = false;
            CurrentSlot().hasValue = false;
            Push(Kind::Pair);
            return;
        case Kind::Pair:
            StartInPair(rawName, attributes);
            return;
        case Kind::Array:
        case Kind::ArrayType:
            StartInArray(rawName);
            return;
        default:
            Fail(utility::Concat({"unexpected element <", rawName, "> inside <",
                                  std::string(ElementName(top.kind)), ">"}));
    }
}

void PropListParser::StartInPair(const char* name, const char** attributes) {
    PairSlot& slot = CurrentSlot();
    if (IsName(name, "key")) {
        // hasKey is set when </key> is reached, so a second <key> is caught here whether or not a
        // value came between.
        if (slot.hasKey || slot.hasValue) {
            Fail("<key> must come once, before the value, in <prop.pair>");
        }
        Push(Kind::Key);
        return;
    }
    if (!slot.hasKey) {
        Fail(utility::Concat({"<prop.pair> without <key> before its value <", name, ">"}));
    }
    if (slot.hasValue) {
        Fail(utility::Concat({"<prop.pair> for key '", slot.key, "' holds more than one value"}));
    }
    // Marked when the value opens rather than when it has content, so an empty <string/> counts as
    // the value too.
    slot.hasValue = true;
    StartValue(name, attributes);
}

void PropListParser::StartValue(const char* name, const char** attributes) {
    PairSlot& slot = CurrentSlot();
    if (IsName(name, "int")) {
        const char* type = FindAttribute(attributes, "type");
        const char* size = FindAttribute(attributes, "size");
        // The size may be left out, but the type below may not, as it decides which range and
        // which kind of value apply.
        if (size != nullptr && std::strcmp(size, "32") != 0) {
            Fail(utility::Concat({"unsupported int size '", size, "' for key '", slot.key, "'"}));
        } else if (type != nullptr && std::strcmp(type, "signed") == 0) {
            Push(Kind::SignedInt);
        } else if (type != nullptr && std::strcmp(type, "unsigned") == 0) {
            Push(Kind::UnsignedInt);
        } else {
            Fail(utility::Concat(
                {"<int> for key '", slot.key, "' needs type='signed' or type='unsigned'"}));
        }
    } else if (IsName(name, "ustring")) {
        Push(Kind::UString);
    } else if (IsName(name, "string")) {
        Push(Kind::String);
    } else if (IsName(name, "float")) {
        Push(Kind::Float);
    } else if (IsName(name, "true") || IsName(name, "false")) {
        // The element name alone carries the value, so it is kept in the slot until the end tag
        // reports it.
        slot.boolValue = IsName(name, "true");
        Push(Kind::Bool);
    } else if (IsName(name, "prop.list")) {
        events.ListBegin(slot.key);
        OpenList();
    } else if (IsName(name, "array")) {
        // The receiver hears of the array only when <array.type> ends, once the element type has
        // been accepted.
        Push(Kind::Array);
    } else {
        Fail(
            utility::Concat({"unknown element <", name, "> as the value of key '", slot.key, "'"}));
    }
}

void PropListParser::StartInArray(const char* name) {
    Frame& top = frames.back();
    // For an array holding "a", the receiver gets Value with kind Array at </array.type>,
    // ArrayElement("a") at </ustring>, then ArrayEnd at </array>.
    if (top.kind == Kind::ArrayType) {
        if (top.seenChild) {
            Fail("<array.type> must hold exactly one element");
        } else if (!IsName(name, "ustring")) {
            Fail(utility::Concat({"unsupported array element type <", name, ">"}));
        } else {
            top.seenChild = true;
            Push(Kind::ArrayTypeElement);
        }
        return;
    }
    if (!top.seenChild) {
        if (!IsName(name, "array.type")) {
            Fail(utility::Concat({"<array> must start with <array.type>, found <", name, ">"}));
        }
        top.seenChild = true;
        Push(Kind::ArrayType);
        return;
    }
    if (!IsName(name, "ustring")) {
        Fail(utility::Concat({"unexpected element <", name, "> in an array of <ustring>"}));
    }
    Push(Kind::ArrayElement);
}

void PropListParser::EndElement(const char*) {
    Seen();
    // Expat has already matched the end tag to its start, so the frame tells what is closing and
    // the name is not needed.
    const Frame top = frames.back();
    switch (top.kind) {
        case Kind::Map:
            if (!top.seenChild) {
                Fail("<prop.map> holds no <prop.list>");
            }
            break;
        case Kind::Pair:
            EndPair();
            break;
        case Kind::Array:
            if (!top.seenChild) {
                Fail(utility::Concat(
                    {"<array> for key '", CurrentSlot().key, "' has no <array.type>"}));
            }
            events.ArrayEnd();
            break;
        case Kind::ArrayType: {
            if (!top.seenChild) {
                Fail("<array.type> names no element type");
            }
            PropScalar value;
            // Sent before any element, so an array with no elements is still reported.
            value.kind = PropScalar::Kind::Array;
            events.Value(CurrentSlot().key, value);
            break;
        }
        case Kind::List:
            // The keys of a closing list stop counting towards the limit. Lowering listLevel first
            // gives the index of this list's set, so at level 2 it is keySets[1].
            openKeys -= keySets[--listLevel]->Size();
            events.ListEnd();
            break;
        case Kind::Bool: {
            PropScalar value;
            value.kind = PropScalar::Kind::Bool;
            value.boolValue = CurrentSlot().boolValue;
            events.Value(CurrentSlot().key, value);
            break;
        }
        case Kind::ArrayTypeElement:
            break;
        default:
            EndScalar(top.kind);
    }
    frames.pop_back();
}

void PropListParser::EndPair() {
    PairSlot& slot = CurrentSlot();
    if (!slot.hasKey) {
        Fail("<prop.pair> without <key>");
    }
    if (!slot.hasValue) {
        Fail(utility::Concat({"<prop.pair> for key '", slot.key, "' has no value"}));
    }
    // A list held as the value has closed by now, so listLevel again points to the list that holds
    // this pair.
    if (!keySets[listLevel - 1]->Insert(slot.key)) {
        Fail(utility::Concat({"duplicate key '", slot.key, "'"}));
    }
    // The count covers the enclosing lists as well, so many small nested lists cannot get round
    // the limit. With a limit of 3, the fourth open key fails.
    if (++openKeys > limits.maxOpenKeys) {
        Fail(utility::Concat(
            {"more than ", std::to_string(limits.maxOpenKeys), " keys in the lists open at once"}));
    }
    // Makes the enclosing pair's slot current again, if there is one.
    --pairLevel;
}

void PropListParser::EndScalar(Kind kind) {
    PairSlot& slot = CurrentSlot();
    PropScalar value;
    switch (kind) {
        case Kind::Key:
            // Copied, because the value element that follows clears the shared buffer. An empty
            // <key/> gives an empty key, which is allowed.
            slot.key.assign(text);
            slot.hasKey = true;
            return;
        case Kind::SignedInt:
            if (!ParseXmlNumber(text, value.signedInt)) {
                Fail(utility::Concat(
                    {"bad signed 32-bit int '", text, "' for key '", slot.key, "'"}));
            }
            value.kind = PropScalar::Kind::SignedInt;
            break;
        case Kind::UnsignedInt:
            if (!ParseXmlNumber(text, value.unsignedInt)) {
                Fail(utility::Concat(
                    {"bad unsigned 32-bit int '", text, "' for key '", slot.key, "'"}));
            }
            value.kind = PropScalar::Kind::UnsignedInt;
            break;
        case Kind::Float:
            if (!ParseFloat(text, value.floatValue)) {
                Fail(utility::Concat({"bad float '", text, "' for key '", slot.key, "'"}));
            }
            value.kind = PropScalar::Kind::Float;
            break;
        case Kind::String:
            value.kind = PropScalar::Kind::String;
            // Strings are passed on as gathered, spaces included, unlike a float, which is trimmed
            // before it is parsed.
            value.text = text;
            break;
        case Kind::UString:
            value.kind = PropScalar::Kind::UString;
            value.text = text;
            break;
        default:  // Kind::ArrayElement
            // The view points into the shared buffer, which the next element clears, so a receiver
            // must copy what it wants to keep.
            events.ArrayElement(text);
            return;
    }
    events.Value(slot.key, value);
}

void PropListParser::Characters(std::string_view piece) {
    Seen();
    // With no element open there is no frame to ask, so such text is treated like text directly in
    // the root.
    const Kind kind = frames.empty() ? Kind::Map : frames.back().kind;
    switch (kind) {
        case Kind::Key:
        case Kind::SignedInt:
        case Kind::UnsignedInt:
        case Kind::Float:
        case Kind::String:
        case Kind::UString:
        case Kind::ArrayElement:
            // The text never grows past the limit, so the difference cannot wrap.
            if (piece.size() > limits.maxTextBytes - text.size()) {
                Fail(utility::Concat(
                    {"a text longer than ", std::to_string(limits.maxTextBytes), " bytes"}));
            }
            text.append(piece);
            return;
        default:
            // Between structural elements, and inside <true/> or <false/>, only the white space of
            // indentation and line ends may appear.
            if (!std::all_of(piece.begin(), piece.end(), IsXmlSpace)) {
                Fail(utility::Concat({"unexpected text '", std::string(TrimXmlSpace(piece)),
                                      "' inside <", std::string(ElementName(kind)), ">"}));
            }
    }
}

std::string_view PropListParser::ElementName(Kind kind) const {
    switch (kind) {
        case Kind::Map:
            return "prop.map";
        case Kind::List:
            return "prop.list";
        case Kind::Pair:
            return "prop.pair";
        case Kind::Key:
            return "key";
        case Kind::SignedInt:
        case Kind::UnsignedInt:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::Bool:
            // One kind stands for two element names, so the slot tells which was opened. A Bool
            // frame exists only inside a pair, so pairLevel is at least 1 here.
            return slots[pairLevel - 1].boolValue ? "true" : "false";
        case Kind::String:
            return "string";
        case Kind::UString:
        case Kind::ArrayTypeElement:
        case Kind::ArrayElement:
            return "ustring";
        case Kind::Array:
            return "array";
        case Kind::ArrayType:
            return "array.type";
    }
    // Reached by no listed kind; it gives the function a result on the path after the switch.
    return "?";
}

}  // namespace moxcore::proplist
