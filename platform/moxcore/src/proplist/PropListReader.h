#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "moxcore/proplist/PropList.h"
#include "moxcore/proplist/PropListEvents.h"

// Internal to libmoxcore: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxcore::proplist {

// Builds the property list tree from the events of a PropListParser. The parser checks the
// document; this only stores what it is given, each list filled in place in file order.
class PropListReader : public PropListEvents {
public:
    PropListReader() = default;
    PropListReader(const PropListReader&) = delete;
    PropListReader& operator=(const PropListReader&) = delete;

    PropList Read(std::string_view xml);
    PropList Take() { return std::move(result); }

    void ListBegin(std::string_view key) override;
    void ListEnd() override;
    void Value(std::string_view key, const PropScalar& value) override;
    void ArrayElement(std::string_view text) override;

private:
    // Null when `key` is already in the list open now.
    PropValue* Store(std::string_view key, PropValue value);

    PropList result;
    // The lists open now, innermost last; the first is `result`.
    std::vector<PropList*> open;
    UStringArray* array = nullptr;  // the array whose elements are being read
    std::vector<std::shared_ptr<PropList>> repeated;
};

}  // namespace moxcore::proplist

#pragma GCC visibility pop
