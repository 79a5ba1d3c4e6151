/*
 * Stores typed values under string keys and makes lists behave as independent values although
 * nested ones sit behind shared pointers. Copying a list clones its nested lists, and
 * GetMutableList clones one that is still shared before handing it out. The typed getters go
 * through Find and treat a missing key and a value of another type alike.
 */
#include "moxcore/proplist/PropList.h"

#include <utility>

namespace moxcore::proplist {

namespace {

// A nested list held by a value may be shared with copies of that value; PropList copies give
// each copy its own nested lists so that changing one list never changes another.
void MakeNestedListsUnique(PropList::Map& values) {
    // Cloning runs PropList's copy constructor, which calls this function again for the clone, so
    // deeper levels are separated too. Null pointers stay null.
    for (auto& entry : values) {
        if (auto* nested = std::get_if<std::shared_ptr<PropList>>(&entry.second)) {
            if (*nested) {
                *nested = std::make_shared<PropList>(**nested);
            }
        }
    }
}

// Nothing is converted: a value stored as std::int32_t reads as empty when asked for as
// std::uint32_t.
template <typename T>
std::optional<T> GetAs(const PropValue* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const T* typed = std::get_if<T>(value)) {
        return *typed;
    }
    return std::nullopt;
}

// The result points into the stored value itself, so it must not be used after that entry is
// replaced or removed.
template <typename T>
const T* GetPointerAs(const PropValue* value) {
    return value == nullptr ? nullptr : std::get_if<T>(value);
}

// Nested lists are compared by content, since == on the variant would compare their pointers. The
// index test comes first: it makes a signed 1 differ from an unsigned 1, and lets std::get below
// rely on `b` holding a list too.
bool ValuesEqual(const PropValue& a, const PropValue& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* listA = std::get_if<std::shared_ptr<PropList>>(&a)) {
        const auto& listB = std::get<std::shared_ptr<PropList>>(b);
        // A null nested list is the empty list.
        const PropList empty;
        return (*listA ? **listA : empty) == (listB ? *listB : empty);
    }
    return a == b;
}

}  // namespace

PropList::PropList(const PropList& other) : values(other.values) {
    MakeNestedListsUnique(values);
}

PropList& PropList::operator=(const PropList& other) {
    if (this != &other) {
        // The copy is complete before the old values go. This matters when `other` is a list
        // nested inside this one, and it leaves this list unchanged if copying throws.
        Map copy = other.values;
        MakeNestedListsUnique(copy);
        values = std::move(copy);
    }
    return *this;
}

bool PropList::Has(const std::string& key) const {
    return values.count(key) != 0;
}

bool PropList::Remove(const std::string& key) {
    return values.erase(key) != 0;
}

const PropValue* PropList::Find(const std::string& key) const {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

void PropList::Set(const std::string& key, PropValue value) {
    values.insert_or_assign(key, std::move(value));
}

PropList& PropList::SetList(const std::string& key, PropList list) {
    auto stored = std::make_shared<PropList>(std::move(list));
    // Taken before the pointer is moved into the map; moving the pointer does not move the list,
    // so the reference stays good while the entry keeps this list.
    PropList& result = *stored;
    values.insert_or_assign(key, std::move(stored));
    return result;
}

std::optional<std::int32_t> PropList::GetInt32(const std::string& key) const {
    return GetAs<std::int32_t>(Find(key));
}

std::optional<std::uint32_t> PropList::GetUInt32(const std::string& key) const {
    return GetAs<std::uint32_t>(Find(key));
}

std::optional<float> PropList::GetFloat(const std::string& key) const {
    return GetAs<float>(Find(key));
}

std::optional<bool> PropList::GetBool(const std::string& key) const {
    return GetAs<bool>(Find(key));
}

const std::string* PropList::GetString(const std::string& key) const {
    return GetPointerAs<std::string>(Find(key));
}

const std::u16string* PropList::GetUString(const std::string& key) const {
    return GetPointerAs<std::u16string>(Find(key));
}

const UStringArray* PropList::GetUStringArray(const std::string& key) const {
    return GetPointerAs<UStringArray>(Find(key));
}

// Also null when the key holds a null nested list, which GetMutableList would replace by an empty
// one.
const PropList* PropList::GetList(const std::string& key) const {
    const auto* nested = GetPointerAs<std::shared_ptr<PropList>>(Find(key));
    return nested == nullptr ? nullptr : nested->get();
}

PropList* PropList::GetMutableList(const std::string& key) {
    const auto it = values.find(key);
    if (it == values.end()) {
        return nullptr;
    }
    auto* nested = std::get_if<std::shared_ptr<PropList>>(&it->second);
    if (nested == nullptr) {
        return nullptr;
    }
    // A list shared with a copied value is unshared first, so the change stays in this list.
    if (!*nested) {
        *nested = std::make_shared<PropList>();
    } else if (nested->use_count() > 1) {
        *nested = std::make_shared<PropList>(**nested);
    }
    return nested->get();
}

bool operator==(const PropList& a, const PropList& b) {
    if (a.values.size() != b.values.size()) {
        return false;
    }
    // Both maps are walked in step, which relies on Map iterating in key order. The equal sizes
    // checked above keep `itB` from running past its end.
    auto itB = b.values.begin();
    for (const auto& [key, value] : a.values) {
        if (key != itB->first || !ValuesEqual(value, itB->second)) {
            return false;
        }
        ++itB;
    }
    return true;
}

}  // namespace moxcore::proplist
