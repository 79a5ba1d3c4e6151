#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "moxcore/geom/Rect.h"
#include "moxcore/proplist/PropList.h"

namespace moxui::ui {

// One archived node of a layout, as its factory and its ReadArchive see it: the adapter name
// and the sections by class name ("moxui::ui::UI_Node", ...).
//
// The Get... reads throw moxcore Error when the section or the key is missing or holds another
// type; the message names the key, the section, the adapter and the node id. The Find... reads
// give nothing for a missing key (for properties a layout may leave out) but still throw for a
// key of the wrong type.
class NodeArchive {
public:
    // Checks the node map's form ("adapter" ustring, "sections" with "count" and each
    // "section-N" holding "sectionName"); throws moxcore Error naming what is wrong.
    NodeArchive(const moxcore::proplist::PropList& node, bool localizeTexts);

    const std::string& GetAdapterName() const { return adapterName; }
    // The "id" of the UI_Node section, empty when there is none.
    const std::string& GetID() const { return id; }

    // The first section (the node's own class); the layout root keeps "children" there.
    const moxcore::proplist::PropList& GetFirstSection() const;
    const moxcore::proplist::PropList* FindSection(std::string_view sectionName) const;
    const moxcore::proplist::PropList& GetSection(std::string_view sectionName) const;

    bool GetBool(std::string_view section, const std::string& key) const;
    float GetFloat(std::string_view section, const std::string& key) const;
    std::int32_t GetInt32(std::string_view section, const std::string& key) const;
    std::uint32_t GetUInt32(std::string_view section, const std::string& key) const;
    std::string GetString(std::string_view section, const std::string& key) const;
    // A ustring, localised when it is in parentheses and the reader localises.
    std::u16string GetText(std::string_view section, const std::string& key) const;
    // An array of ustring, each localised like GetText.
    std::vector<std::u16string> GetTextArray(std::string_view section,
                                             const std::string& key) const;
    // A rectangle map (".aptype" 1, "left", "top", "width", "height").
    moxcore::geom::RectF GetRect(std::string_view section, const std::string& key) const;
    // A choice map (".aptype" 2, "selected"): the selected index.
    std::int32_t GetChoice(std::string_view section, const std::string& key) const;
    const moxcore::proplist::PropList& GetList(std::string_view section,
                                               const std::string& key) const;

    // Missing section or key: empty. Present with another type: throws.
    std::optional<bool> FindBool(std::string_view section, const std::string& key) const;
    std::optional<float> FindFloat(std::string_view section, const std::string& key) const;
    std::optional<std::u16string> FindText(std::string_view section, const std::string& key) const;
    std::optional<std::vector<std::u16string>> FindTextArray(std::string_view section,
                                                             const std::string& key) const;
    std::optional<std::int32_t> FindChoice(std::string_view section, const std::string& key) const;
    const moxcore::proplist::PropList* FindList(std::string_view section,
                                                const std::string& key) const;

    // Throws moxcore Error with `what`, naming the adapter and the node id.
    [[noreturn]] void Fail(const std::string& what) const;

private:
    const moxcore::proplist::PropValue* FindValue(std::string_view section,
                                                  const std::string& key) const;
    const moxcore::proplist::PropValue& GetValue(std::string_view section,
                                                 const std::string& key) const;
    [[noreturn]] void FailKey(std::string_view section, const std::string& key,
                              const char* problem) const;
    std::u16string Localize(const std::u16string& text) const;

    bool localizeTexts;
    std::string adapterName;
    std::string id;
    std::vector<const moxcore::proplist::PropList*> sections;
    std::vector<std::string> sectionNames;
};

}  // namespace moxui::ui
