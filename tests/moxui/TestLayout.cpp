/*
 * Builds nested property lists by composition: value maps go into sections, sections into a node,
 * nodes into a child map, and that map into the root of a layout. Each control builder puts the
 * section of its own class first and the UI_Node section last, with the shared sections between
 * them. The builders keep no state between calls, so a layout depends on its arguments alone.
 * ToXML comes last and turns the finished tree into text, which a test can register as a resource
 * for a dialog to load.
 */
#include "TestLayout.h"

#include "moxcore/proplist/PropListXML.h"

namespace moxui_test {

PropList Rect(moxcore::geom::RectF r) {
    PropList map;
    // The value maps carry a number for their kind under ".aptype": 1 for a rectangle, 2 for a
    // choice and 4 for the constraint bits.
    map.SetInt32(".aptype", 1);
    map.SetFloat("left", r.left);
    map.SetFloat("top", r.top);
    map.SetFloat("width", r.width);
    map.SetFloat("height", r.height);
    return map;
}

PropList Choice(std::int32_t selected) {
    PropList map;
    map.SetInt32(".aptype", 2);
    map.SetInt32("selected", selected);
    return map;
}

PropList Section(const std::string& name) {
    PropList section;
    // Widens one char to one UTF-16 unit, which is a correct conversion for ASCII only, so section
    // names must stay ASCII.
    section.SetUString("sectionName", std::u16string(name.begin(), name.end()));
    return section;
}

PropList NodeSection(const std::string& id, moxcore::geom::RectF bounds, bool visible) {
    PropList section = Section("moxui::ui::UI_Node");
    section.SetList("bounds", Rect(bounds));
    // The id is stored as a narrow string, while the section name and the tooltip are UTF-16.
    section.SetString("id", id);
    section.SetUString("tooltip", u"");
    section.SetBool("visible", visible);
    return section;
}

PropList ConstraintsSection(std::uint32_t bits, bool layoutChildren) {
    PropList section = Section("moxui::ui::UI_SubView");
    PropList constraints;
    constraints.SetInt32(".aptype", 4);
    constraints.SetUInt32("constraints", bits);
    section.SetList("Constraints", constraints);
    section.SetBool("LayoutChildren", layoutChildren);
    return section;
}

PropList Node(const std::string& adapter, const std::vector<PropList>& sections) {
    PropList node;
    node.SetUString("adapter", std::u16string(adapter.begin(), adapter.end()));
    // A reference into node, not a copy: the count and the sections written below must land in the
    // map that node returns.
    PropList& map = node.SetList("sections");
    // The count goes beside numbered keys that start at 0, so two sections give count 2,
    // "section-0" and "section-1".
    map.SetUInt32("count", static_cast<std::uint32_t>(sections.size()));
    for (std::size_t i = 0; i < sections.size(); ++i) {
        map.SetList("section-" + std::to_string(i), sections[i]);
    }
    return node;
}

// Uses the same counted form as the sections, with "child-0", "child-1" and so on in vector order.
// An empty vector gives a map with just a count of 0.
PropList Children(const std::vector<PropList>& nodes) {
    PropList map;
    map.SetUInt32("count", static_cast<std::uint32_t>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        map.SetList("child-" + std::to_string(i), nodes[i]);
    }
    return map;
}

namespace {

// Shared by static texts, text buttons and popups, so a changed default here reaches all three.
PropList ControlSection() {
    PropList section = Section("moxui::controls::UI_ControlView");
    section.SetBool("downState", false);
    section.SetBool("enabled", true);
    section.SetBool("suppressFocusDrawing", false);
    section.SetBool("wantsFocus", false);
    return section;
}

// Goes into popups as well as text buttons, in both cases right after the control's own section.
PropList ButtonSection() {
    PropList section = Section("moxui::controls::UI_Button");
    section.SetBool("changeFocusOnClick", true);
    section.SetFloat("cornerRadius", 3);
    section.SetBool("springLoaded", true);
    return section;
}

}  // namespace

PropList StaticText(const std::string& id, moxcore::geom::RectF bounds, const std::u16string& text,
                    std::uint32_t constraints) {
    PropList own = Section("moxui::controls::UI_StaticText");
    own.SetList("alignment", Choice(0));
    own.SetFloat("fontSize", 11);
    own.SetBool("multiLine", false);
    own.SetUString("text", text);
    own.SetList("textTruncation", Choice(2));
    // The class name stands twice in a node, as its adapter and as the name of its first section,
    // and the two must be changed together.
    return Node("moxui::controls::UI_StaticText",
                {own, ControlSection(), ConstraintsSection(constraints), NodeSection(id, bounds)});
}

PropList TextButton(const std::string& id, moxcore::geom::RectF bounds, const std::u16string& text,
                    std::uint32_t constraints) {
    PropList own = Section("moxui::controls::UI_TextButton");
    own.SetUString("text", text);
    own.SetList("textAlignment", Choice(1));
    own.SetFloat("textIndent", 1.82545e-39f);
    return Node("moxui::controls::UI_TextButton",
                {own, ButtonSection(), Section("moxui::controls::UI_InteractiveControlView"),
                 ControlSection(), ConstraintsSection(constraints), NodeSection(id, bounds)});
}

PropList Popup(const std::string& id, moxcore::geom::RectF bounds,
               const std::vector<std::u16string>& items, bool alwaysNotify) {
    PropList own = Section("moxui::controls::UI_Popup");
    own.SetBool("alwaysNotify", alwaysNotify);
    own.SetBool("drawDivider", true);
    own.SetFloat("fontSize", 11);
    own.SetUStringArray("popupItems", items);
    // A popup takes no constraints argument: its bits are fixed at 0, so no edge is bound.
    return Node("moxui::controls::UI_Popup",
                {own, ButtonSection(), Section("moxui::controls::UI_InteractiveControlView"),
                 ControlSection(), ConstraintsSection(0), NodeSection(id, bounds)});
}

PropList ScrollView(const std::string& id, moxcore::geom::RectF bounds, std::uint32_t constraints) {
    return Node("moxui::controls::UI_ScrollView",
                {Section("moxui::controls::UI_ScrollView"), ConstraintsSection(constraints),
                 NodeSection(id, bounds)});
}

PropList Root(moxcore::geom::RectF bounds, const std::vector<PropList>& children) {
    PropList own = Section("moxui::ui::UI_TransformSubView");
    own.SetList("children", Children(children));
    // The root has an empty id and is the one node built here with LayoutChildren set.
    return Node("moxui::ui::UI_TransformSubView",
                {own, ConstraintsSection(0, true), NodeSection("", bounds)});
}

PropList Layout(const PropList& root) {
    PropList top;
    top.SetUInt32("UINodeArchive", 1);
    top.SetList("root", root);
    return top;
}

PropList TestDialogLayout() {
    // Bit 4 binds the right edge and 12, which is 4 + 8, adds the bottom one; 15 binds all four.
    // Cancel ends at 310 + 80 = 390, 10 short of the root's width of 400. It is listed before OK
    // although OK stands to its left, and the focus tests need that difference between list order
    // and position.
    return Layout(
        Root({30, 30, 400, 300},
             {StaticText("Label", {10, 10, 200, 19}, u"($$$/test/Label=Name:)", 4),
              Popup("Popup", {10, 40, 120, 19}, {u"One", u"Two", u"($$$/test/Three=Three)"}),
              ScrollView("List", {10, 70, 380, 180}, 12),
              TextButton("CancelButton", {310, 270, 80, 19}, u"($$$/test/Cancel=Cancel)", 15),
              TextButton("OkButton", {220, 270, 80, 19}, u"OK", 15)}));
}

std::string ToXML(const PropList& layout) {
    return moxcore::proplist::WritePropList(layout);
}

}  // namespace moxui_test
