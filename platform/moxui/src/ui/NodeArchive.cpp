/*
 * Gives typed access to one node of a layout. The constructor checks the adapter name and indexes
 * the sections; the getters then look up a key by section and insist on its exact type. Get
 * methods fail when the key is absent, while Find methods return an empty result for that but
 * still fail on a wrong type. The sections are pointers into the property list passed in, which
 * must outlive this object.
 */
#include "moxui/ui/NodeArchive.h"

#include "moxcore/config/Localizer.h"
#include "moxcore/utility/Error.h"
#include "moxcore/utility/UnicodeString.h"

namespace moxui::ui {

namespace {

using moxcore::proplist::PropList;
using moxcore::proplist::PropValue;

constexpr const char* kNodeSection = "moxui::ui::UI_Node";

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Null when the value holds another type. Nothing is converted, so an integer does not pass as a
// float.
template <typename T>
const T* As(const PropValue& value) {
    return std::get_if<T>(&value);
}

}  // namespace

// The adapter name is read first and the id last, so a failure in between can name the adapter but
// not yet the id.
NodeArchive::NodeArchive(const PropList& node, bool localizeTexts) : localizeTexts(localizeTexts) {
    const std::u16string* adapter = node.GetUString("adapter");
    if (adapter == nullptr) {
        Fail("node has no \"adapter\" text");
    }
    adapterName = moxcore::utility::UTF16to8(*adapter);
    const PropList* sectionMap = node.GetList("sections");
    if (sectionMap == nullptr) {
        Fail("node has no \"sections\" map");
    }
    std::optional<std::uint32_t> count = sectionMap->GetUInt32("count");
    if (!count) {
        Fail("\"sections\" has no unsigned \"count\"");
    }
    // Stops an impossible count before the loop; missing numbers are caught one by one inside it.
    if (*count > sectionMap->Size()) {
        Fail("\"sections\" count " + std::to_string(*count) + " exceeds its entries");
    }
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::string key = "section-" + std::to_string(i);
        const PropList* section = sectionMap->GetList(key);
        if (section == nullptr) {
            Fail("\"sections\" has no map " + Quoted(key));
        }
        const std::u16string* name = section->GetUString("sectionName");
        if (name == nullptr) {
            Fail(Quoted(key) + " has no \"sectionName\" text");
        }
        // The two lists grow together: a section and its name share an index, in the order of the
        // numbering.
        sections.push_back(section);
        sectionNames.push_back(moxcore::utility::UTF16to8(*name));
    }
    // The id is optional: if the section or key is absent, or the value is not a string, it stays
    // empty and nothing fails.
    if (const PropList* nodeSection = FindSection(kNodeSection)) {
        if (const PropValue* value = nodeSection->Find("id")) {
            if (const std::string* text = As<std::string>(*value)) {
                id = *text;
            }
        }
    }
}

// The first section is "section-0", whatever name it carries.
const PropList& NodeArchive::GetFirstSection() const {
    if (sections.empty()) {
        Fail("node has no sections");
    }
    return *sections.front();
}

// If two sections share a name, the earlier one is found and the later one stays hidden.
const PropList* NodeArchive::FindSection(std::string_view sectionName) const {
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (sectionNames[i] == sectionName) {
            return sections[i];
        }
    }
    return nullptr;
}

const PropList& NodeArchive::GetSection(std::string_view sectionName) const {
    if (const PropList* section = FindSection(sectionName)) {
        return *section;
    }
    // Fail throws, so no return is needed after it.
    Fail("section " + Quoted(sectionName) + " is missing");
}

// Usable during construction too, as it mentions the adapter and id only once they are known. A
// full message reads: layout node of adapter "A" with id "ok": key "x" of section "S" is missing.
void NodeArchive::Fail(const std::string& what) const {
    std::string message = "layout node";
    if (!adapterName.empty()) {
        message += " of adapter " + Quoted(adapterName);
    }
    if (!id.empty()) {
        message += " with id " + Quoted(id);
    }
    moxcore::utility::ThrowError(message + ": " + what);
}

void NodeArchive::FailKey(std::string_view section, const std::string& key,
                          const char* problem) const {
    Fail("key " + Quoted(key) + " of section " + Quoted(section) + " " + problem);
}

// Null covers both an absent section and an absent key, so an optional value may lack its whole
// section.
const PropValue* NodeArchive::FindValue(std::string_view section, const std::string& key) const {
    const PropList* map = FindSection(section);
    return map != nullptr ? map->Find(key) : nullptr;
}

// Unlike FindValue, reports an absent section and an absent key with different messages.
const PropValue& NodeArchive::GetValue(std::string_view section, const std::string& key) const {
    const PropValue* value = GetSection(section).Find(key);
    if (value == nullptr) {
        FailKey(section, key, "is missing");
    }
    return *value;
}

// GetText and GetTextArray both pass through here, so the flag given at construction decides for
// the two alike.
std::u16string NodeArchive::Localize(const std::u16string& text) const {
    return localizeTexts ? moxcore::config::Localizer::Get().LocalizeParenthesized(text) : text;
}

// The pattern of the scalar getters: GetValue throws if the key is absent, so a null from As can
// only mean a wrong type.
bool NodeArchive::GetBool(std::string_view section, const std::string& key) const {
    const bool* v = As<bool>(GetValue(section, key));
    if (v == nullptr) {
        FailKey(section, key, "is not a boolean");
    }
    return *v;
}

float NodeArchive::GetFloat(std::string_view section, const std::string& key) const {
    const float* v = As<float>(GetValue(section, key));
    if (v == nullptr) {
        FailKey(section, key, "is not a float");
    }
    return *v;
}

// Signed and unsigned integers are separate types in the list: a 5 stored as unsigned fails here,
// and needs GetUInt32.
std::int32_t NodeArchive::GetInt32(std::string_view section, const std::string& key) const {
    const std::int32_t* v = As<std::int32_t>(GetValue(section, key));
    if (v == nullptr) {
        FailKey(section, key, "is not a signed 32-bit integer");
    }
    return *v;
}

std::uint32_t NodeArchive::GetUInt32(std::string_view section, const std::string& key) const {
    const std::uint32_t* v = As<std::uint32_t>(GetValue(section, key));
    if (v == nullptr) {
        FailKey(section, key, "is not an unsigned 32-bit integer");
    }
    return *v;
}

// Plain strings are returned as stored; only ustring values are localized.
std::string NodeArchive::GetString(std::string_view section, const std::string& key) const {
    const std::string* v = As<std::string>(GetValue(section, key));
    if (v == nullptr) {
        FailKey(section, key, "is not a string");
    }
    return *v;
}

std::u16string NodeArchive::GetText(std::string_view section, const std::string& key) const {
    const std::u16string* v = As<std::u16string>(GetValue(section, key));
    if (v == nullptr) {
        FailKey(section, key, "is not a ustring");
    }
    return Localize(*v);
}

// Keeps the order and number of entries, localizing each one by itself.
std::vector<std::u16string> NodeArchive::GetTextArray(std::string_view section,
                                                      const std::string& key) const {
    const auto* v = As<moxcore::proplist::UStringArray>(GetValue(section, key));
    if (v == nullptr) {
        FailKey(section, key, "is not an array of ustring");
    }
    std::vector<std::u16string> texts;
    texts.reserve(v->size());
    for (const std::u16string& text : *v) {
        texts.push_back(Localize(text));
    }
    return texts;
}

const PropList& NodeArchive::GetList(std::string_view section, const std::string& key) const {
    const auto* v = As<std::shared_ptr<PropList>>(GetValue(section, key));
    // A null map pointer is refused as well, so the reference returned always has an object behind
    // it.
    if (v == nullptr || !*v) {
        FailKey(section, key, "is not a map");
    }
    // The reference points into the layout's own data, not to a copy, and is valid as long as that
    // is.
    return **v;
}

// All four parts are required and must be floats; there is no default for a missing one.
moxcore::geom::RectF NodeArchive::GetRect(std::string_view section, const std::string& key) const {
    const PropList& map = GetList(section, key);
    moxcore::geom::RectF rect;
    // Pairs each key with the field it fills, so that one loop checks and stores them all.
    const std::pair<const char*, float*> parts[] = {
        {"left", &rect.left}, {"top", &rect.top}, {"width", &rect.width}, {"height", &rect.height}};
    for (const auto& [name, field] : parts) {
        std::optional<float> value = map.GetFloat(name);
        if (!value) {
            // Names the part with its parent key, as in "frame/width" for the key "frame".
            FailKey(section, key + "/" + name, "is missing or not a float");
        }
        *field = *value;
    }
    return rect;
}

// A choice is stored as a map, of which only the number under "selected" is read. Its range is not
// checked here, so the caller must handle unexpected numbers.
std::int32_t NodeArchive::GetChoice(std::string_view section, const std::string& key) const {
    std::optional<std::int32_t> selected = GetList(section, key).GetInt32("selected");
    if (!selected) {
        FailKey(section, key + "/selected", "is missing or not a signed 32-bit integer");
    }
    return *selected;
}

// Tests for presence first and leaves the rest to GetBool, so a value of the wrong type is
// reported rather than taken as absent. The other Find methods work the same way.
std::optional<bool> NodeArchive::FindBool(std::string_view section, const std::string& key) const {
    if (FindValue(section, key) == nullptr) {
        return std::nullopt;
    }
    return GetBool(section, key);
}

std::optional<float> NodeArchive::FindFloat(std::string_view section,
                                            const std::string& key) const {
    if (FindValue(section, key) == nullptr) {
        return std::nullopt;
    }
    return GetFloat(section, key);
}

std::optional<std::u16string> NodeArchive::FindText(std::string_view section,
                                                    const std::string& key) const {
    if (FindValue(section, key) == nullptr) {
        return std::nullopt;
    }
    return GetText(section, key);
}

std::optional<std::vector<std::u16string>> NodeArchive::FindTextArray(
    std::string_view section, const std::string& key) const {
    if (FindValue(section, key) == nullptr) {
        return std::nullopt;
    }
    return GetTextArray(section, key);
}

// Only a missing key gives nullopt; a choice that is present but has no usable "selected" fails.
std::optional<std::int32_t> NodeArchive::FindChoice(std::string_view section,
                                                    const std::string& key) const {
    if (FindValue(section, key) == nullptr) {
        return std::nullopt;
    }
    return GetChoice(section, key);
}

// The pointer leads into the layout's data, so the caller does not own it.
const PropList* NodeArchive::FindList(std::string_view section, const std::string& key) const {
    if (FindValue(section, key) == nullptr) {
        return nullptr;
    }
    return &GetList(section, key);
}

}  // namespace moxui::ui
