#include "proplist/PropListReader.h"

#include <iterator>
#include <memory>

#include "moxcore/utility/UnicodeString.h"
#include "proplist/PropListParser.h"

namespace moxcore::proplist {

PropList PropListReader::Read(std::string_view xml) {
    PropListParser(*this).ParseAll(xml);
    return Take();
}

void PropListReader::ListBegin(std::string_view key) {
    if (open.empty()) {
        open.push_back(&result);
        return;
    }
    auto nested = std::make_shared<PropList>();
    PropList* raw = nested.get();
    if (Store(key, nested) == nullptr) {
        // A repeated key: the parser refuses the document at the end of this pair; until then
        // the list being read must stay alive.
        repeated.push_back(std::move(nested));
    }
    open.push_back(raw);
}

void PropListReader::ListEnd() {
    open.pop_back();
}

void PropListReader::Value(std::string_view key, const PropScalar& value) {
    switch (value.kind) {
        case PropScalar::Kind::SignedInt:
            Store(key, value.signedInt);
            return;
        case PropScalar::Kind::UnsignedInt:
            Store(key, value.unsignedInt);
            return;
        case PropScalar::Kind::Float:
            Store(key, value.floatValue);
            return;
        case PropScalar::Kind::Bool:
            Store(key, value.boolValue);
            return;
        case PropScalar::Kind::String:
            Store(key, std::string(value.text));
            return;
        case PropScalar::Kind::UString:
            Store(key, utility::UTF8to16(value.text));
            return;
        case PropScalar::Kind::Array: {
            // A repeated key stores nothing; the parser refuses it at the end of its pair.
            PropValue* stored = Store(key, UStringArray());
            array = stored != nullptr ? &std::get<UStringArray>(*stored) : nullptr;
            return;
        }
    }
}

void PropListReader::ArrayElement(std::string_view text) {
    if (array != nullptr) {
        array->push_back(utility::UTF8to16(text));
    }
}

PropValue* PropListReader::Store(std::string_view key, PropValue value) {
    PropList::Map& values = open.back()->values;
    // Keys come sorted in files we write, so the end is almost always the right place.
    if (values.empty() || std::prev(values.end())->first < key) {
        return &values.emplace_hint(values.end(), std::string(key), std::move(value))->second;
    }
    const auto [at, stored] = values.emplace(std::string(key), std::move(value));
    return stored ? &at->second : nullptr;
}

}  // namespace moxcore::proplist
