#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Internal to libtessel: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace tessel::wire {

// A SAX handler that builds a JSON value, as nlohmann's own DOM builder does, but stops the
// parse at nesting deeper than `maxDepth`: the parser recurses once per level, so unbounded
// nesting in a small payload would otherwise exhaust the stack.
class BoundedJsonBuilder {
public:
    using Json = nlohmann::json;

    explicit BoundedJsonBuilder(std::size_t maxDepth) : maxDepth(maxDepth) {}

    // The value built, after a parse that succeeded.
    Json& Result() { return root; }
    // Why the parse stopped, when it failed.
    const std::string& Failure() const { return failure; }

    bool null();
    bool boolean(bool value);
    bool number_integer(Json::number_integer_t value);
    bool number_unsigned(Json::number_unsigned_t value);
    bool number_float(Json::number_float_t value, const Json::string_t&);
    bool string(Json::string_t& value);
    bool binary(Json::binary_t& value);
    bool start_object(std::size_t);
    bool key(Json::string_t& value);
    bool end_object();
    bool start_array(std::size_t);
    bool end_array();
    bool parse_error(std::size_t position, const std::string&, const Json::exception& error);

private:
    // Places `value` where the parse stands and returns where it went.
    Json* Place(Json&& value);
    bool Open(Json&& container);

    const std::size_t maxDepth;
    Json root;
    std::vector<Json*> open;
    Json* keyedSlot = nullptr;
    std::string failure;
};

}  // namespace tessel::wire

#pragma GCC visibility pop
