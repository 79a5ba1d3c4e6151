#include "wire/BoundedJsonBuilder.h"

#include <utility>

namespace tessel::wire {

bool BoundedJsonBuilder::null() {
    Place(nullptr);
    return true;
}

bool BoundedJsonBuilder::boolean(bool value) {
    Place(value);
    return true;
}

bool BoundedJsonBuilder::number_integer(Json::number_integer_t value) {
    Place(value);
    return true;
}

bool BoundedJsonBuilder::number_unsigned(Json::number_unsigned_t value) {
    Place(value);
    return true;
}

bool BoundedJsonBuilder::number_float(Json::number_float_t value, const Json::string_t&) {
    Place(value);
    return true;
}

bool BoundedJsonBuilder::string(Json::string_t& value) {
    Place(std::move(value));
    return true;
}

bool BoundedJsonBuilder::binary(Json::binary_t& value) {
    Place(Json::binary(std::move(value)));
    return true;
}

bool BoundedJsonBuilder::start_object(std::size_t) {
    return Open(Json::object());
}

bool BoundedJsonBuilder::key(Json::string_t& value) {
    keyedSlot = &(*open.back())[value];
    return true;
}

bool BoundedJsonBuilder::end_object() {
    open.pop_back();
    return true;
}

bool BoundedJsonBuilder::start_array(std::size_t) {
    return Open(Json::array());
}

bool BoundedJsonBuilder::end_array() {
    open.pop_back();
    return true;
}

bool BoundedJsonBuilder::parse_error(std::size_t position, const std::string&,
                                     const Json::exception& error) {
    failure = "byte " + std::to_string(position) + ": " + error.what();
    return false;
}

BoundedJsonBuilder::Json* BoundedJsonBuilder::Place(Json&& value) {
    if (open.empty()) {
        root = std::move(value);
        return &root;
    }
    Json& container = *open.back();
    if (container.is_array()) {
        container.push_back(std::move(value));
        return &container.back();
    }
    *keyedSlot = std::move(value);
    return keyedSlot;
}

bool BoundedJsonBuilder::Open(Json&& container) {
    if (open.size() >= maxDepth) {
        failure = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    open.push_back(Place(std::move(container)));
    return true;
}

}  // namespace tessel::wire
