#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace moxcore::proplist {

class PropList;
// The reader that fills lists from their storage form is internal to libmoxcore.
class __attribute__((visibility("hidden"))) PropListReader;

// One value of a property list. A nested list is held by shared_ptr so values copy cheaply;
// PropList's own copy is deep (see PropList).
using UStringArray = std::vector<std::u16string>;
using PropValue = std::variant<std::int32_t, std::uint32_t, float, bool, std::string,
                               std::u16string, UStringArray, std::shared_ptr<PropList>>;

// A map from 8-bit keys to typed values, kept in ascending byte order of the keys.
class PropList {
public:
    PropList() = default;
    PropList(const PropList& other);
    PropList& operator=(const PropList& other);
    PropList(PropList&&) noexcept = default;
    PropList& operator=(PropList&&) noexcept = default;

    bool Has(const std::string& key) const;
    bool Remove(const std::string& key);
    void Clear() { values.clear(); }
    std::size_t Size() const { return values.size(); }
    bool IsEmpty() const { return values.empty(); }

    // Null when the key is missing.
    const PropValue* Find(const std::string& key) const;

    void Set(const std::string& key, PropValue value);
    void SetInt32(const std::string& key, std::int32_t v) { Set(key, v); }
    void SetUInt32(const std::string& key, std::uint32_t v) { Set(key, v); }
    void SetFloat(const std::string& key, float v) { Set(key, v); }
    void SetBool(const std::string& key, bool v) { Set(key, v); }
    void SetString(const std::string& key, std::string v) { Set(key, std::move(v)); }
    void SetUString(const std::string& key, std::u16string v) { Set(key, std::move(v)); }
    void SetUStringArray(const std::string& key, UStringArray v) { Set(key, std::move(v)); }
    // Stores a copy of `list` and returns the stored list for further filling.
    PropList& SetList(const std::string& key, PropList list = {});

    // Typed reads: empty when the key is missing or holds another type.
    std::optional<std::int32_t> GetInt32(const std::string& key) const;
    std::optional<std::uint32_t> GetUInt32(const std::string& key) const;
    std::optional<float> GetFloat(const std::string& key) const;
    std::optional<bool> GetBool(const std::string& key) const;
    const std::string* GetString(const std::string& key) const;
    const std::u16string* GetUString(const std::string& key) const;
    const UStringArray* GetUStringArray(const std::string& key) const;
    const PropList* GetList(const std::string& key) const;
    PropList* GetMutableList(const std::string& key);

    using Map = std::map<std::string, PropValue>;
    const Map& Values() const { return values; }

    // Deep equality: nested lists compare by content.
    friend bool operator==(const PropList& a, const PropList& b);

private:
    // The reader fills the map in place, in file order, without a lookup per key.
    friend class PropListReader;

    Map values;
};

}  // namespace moxcore::proplist
