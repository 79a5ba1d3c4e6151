#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "moxcore/geom/Rect.h"
#include "moxcore/proplist/PropList.h"

// Builders of layout archives in the toolkit's storage form, so each test states the layout it
// needs in a few lines.
namespace moxui_test {

using moxcore::proplist::PropList;

PropList Rect(moxcore::geom::RectF r);
PropList Choice(std::int32_t selected);
PropList Section(const std::string& name);
// The "moxui::ui::UI_Node" section.
PropList NodeSection(const std::string& id, moxcore::geom::RectF bounds, bool visible = true);
// The "moxui::ui::UI_SubView" section with the "Constraints" bit set.
PropList ConstraintsSection(std::uint32_t bits, bool layoutChildren = false);
// A node map from its adapter and its sections in order.
PropList Node(const std::string& adapter, const std::vector<PropList>& sections);
PropList Children(const std::vector<PropList>& nodes);

PropList StaticText(const std::string& id, moxcore::geom::RectF bounds, const std::u16string& text,
                    std::uint32_t constraints = 0);
PropList TextButton(const std::string& id, moxcore::geom::RectF bounds, const std::u16string& text,
                    std::uint32_t constraints = 0);
PropList Popup(const std::string& id, moxcore::geom::RectF bounds,
               const std::vector<std::u16string>& items, bool alwaysNotify = false);
PropList ScrollView(const std::string& id, moxcore::geom::RectF bounds,
                    std::uint32_t constraints = 0);
PropList Root(moxcore::geom::RectF bounds, const std::vector<PropList>& children);
PropList Layout(const PropList& root);

// The dialog most tests use, root at (30, 30, 400, 300):
//   "Label"        static text (10, 10, 200, 19), "($$$/test/Label=Name:)", right edge bound
//   "Popup"        popup (10, 40, 120, 19), items "One", "Two", "($$$/test/Three=Three)"
//   "List"         scroll view (10, 70, 380, 180), right and bottom edges bound
//   "CancelButton" text button (310, 270, 80, 19), "($$$/test/Cancel=Cancel)", all four bound
//   "OkButton"     text button (220, 270, 80, 19), "OK", all four bound
PropList TestDialogLayout();
std::string ToXML(const PropList& layout);

}  // namespace moxui_test
