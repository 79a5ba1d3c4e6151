// Reads each dialog layout back through the property-list reader and checks every node, id,
// adapter, bound, text and binding against a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "moxcore/proplist/PropListXML.h"
#include "support/SourceTree.h"

namespace {

using moxcore::proplist::PropList;

// The stored bytes of a layout; a missing file throws, failing the test.
std::string ReadLayoutBytes(const std::string& name) {
    return testsupport::ReadSourceFile(std::filesystem::path("dialogs") / "layouts" /
                                       (name + ".xml"));
}

// The tree comes back by value, while Section and Child return references into it, so a test keeps
// it in a named variable for as long as it looks at nodes.
PropList ReadLayout(const std::string& name) {
    return moxcore::proplist::ReadPropList(ReadLayoutBytes(name));
}

// Holds a size, not right and bottom edges: the import layout's Cancel button at {488, 426, 80,
// 19} ends at x 568 and y 445.
struct Rect {
    float left, top, width, height;
};

// What one stored node must hold. The selectLayout flag of ExpectNode decides whether constraints
// or binds is compared; the tables leave the other column at 0 or {}, and it is not looked at.
struct NodeRow {
    std::string id;
    std::u16string adapter;
    Rect bounds;
    std::uint32_t constraints;       // import layout: the bit set
    std::vector<std::string> binds;  // select layout: the "Bind..." booleans that are true
    bool visible;
    // With nullopt the node's own section has no "text" entry at all, which differs from an entry
    // holding an empty string.
    std::optional<std::u16string> text;
};

// The sections each adapter stores, from its own class down to UI_Node.
const std::map<std::u16string, std::vector<std::u16string>>& SectionsByAdapter() {
    // ExpectSectionOrder compares by index, so the order within a list counts: a static text has
    // its own class as section-0 and UI_Node as section-3. An adapter new to a layout needs a list
    // here, since at() throws for a key it does not know.
    static const std::map<std::u16string, std::vector<std::u16string>> table = {
        {u"moxui::ui::UI_TransformSubView",
         {u"moxui::ui::UI_TransformSubView", u"moxui::ui::UI_SubView", u"moxui::ui::UI_Node"}},
        {u"vell::UIShellTrackView",
         {u"vell::UIShellTrackView", u"moxui::controls::UI_ScrollView", u"moxui::ui::UI_SubView",
          u"moxui::ui::UI_Node"}},
        {u"vell::MOXPlatformView",
         {u"vell::MOXPlatformView", u"moxui::controls::UI_ScrollView", u"moxui::ui::UI_SubView",
          u"moxui::ui::UI_Node"}},
        {u"moxui::controls::UI_StaticText",
         {u"moxui::controls::UI_StaticText", u"moxui::controls::UI_ControlView",
          u"moxui::ui::UI_SubView", u"moxui::ui::UI_Node"}},
        {u"moxui::controls::UI_TextButton",
         {u"moxui::controls::UI_TextButton", u"moxui::controls::UI_Button",
          u"moxui::controls::UI_InteractiveControlView", u"moxui::controls::UI_ControlView",
          u"moxui::ui::UI_SubView", u"moxui::ui::UI_Node"}},
        {u"moxui::controls::UI_Popup",
         {u"moxui::controls::UI_Popup", u"moxui::controls::UI_Button",
          u"moxui::controls::UI_InteractiveControlView", u"moxui::controls::UI_ControlView",
          u"moxui::ui::UI_SubView", u"moxui::ui::UI_Node"}},
    };
    return table;
}

// Sections are numbered, not keyed by name, so this walks from section-0 to count - 1 and returns
// the first whose sectionName matches. Finding none is recorded as a failure, but the function
// still returns, because gtest's fatal assertions cannot be used where a value is returned.
const PropList& Section(const PropList& node, const std::u16string& name) {
    const PropList* sections = node.GetList("sections");
    EXPECT_NE(sections, nullptr);
    for (std::uint32_t i = 0; i < sections->GetUInt32("count").value_or(0); ++i) {
        const PropList* section = sections->GetList("section-" + std::to_string(i));
        if (section && *section->GetUString("sectionName") == name) {
            return *section;
        }
    }
    // The result is a reference, so the fallback has to outlive the call; a plain local would
    // dangle.
    static const PropList empty;
    ADD_FAILURE() << "no section " << std::string(name.begin(), name.end());
    return empty;
}

void ExpectSectionOrder(const PropList& node) {
    const std::u16string adapter = *node.GetUString("adapter");
    const auto& expected = SectionsByAdapter().at(adapter);
    const PropList& sections = *node.GetList("sections");
    // Stops on a different count, so the loop below does not ask for a section that is not stored.
    ASSERT_EQ(sections.GetUInt32("count"), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(*sections.GetList("section-" + std::to_string(i))->GetUString("sectionName"),
                  expected[i]);
    }
}

// Comparing floats exactly works because the expected coordinates are whole numbers, which a float
// of this size holds without rounding.
void ExpectBounds(const PropList& uiNode, const Rect& r, const std::string& id) {
    const PropList* bounds = uiNode.GetList("bounds");
    ASSERT_NE(bounds, nullptr) << id;
    EXPECT_EQ(bounds->GetInt32(".aptype"), 1) << id;
    EXPECT_EQ(bounds->GetFloat("left"), r.left) << id;
    EXPECT_EQ(bounds->GetFloat("top"), r.top) << id;
    EXPECT_EQ(bounds->GetFloat("width"), r.width) << id;
    EXPECT_EQ(bounds->GetFloat("height"), r.height) << id;
}

std::optional<std::u16string> OwnText(const PropList& node) {
    const std::u16string adapter = *node.GetUString("adapter");
    const PropList& own = Section(node, adapter);
    if (const auto* text = own.GetUString("text")) {
        return *text;
    }
    return std::nullopt;
}

// Checks one node without its children. SCOPED_TRACE adds the row's id to failures raised in the
// helpers too, which tells the nodes apart when the failing line is shared.
void ExpectNode(const PropList& node, const NodeRow& row, bool selectLayout) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(*node.GetUString("adapter"), row.adapter);
    ExpectSectionOrder(node);
    const PropList& uiNode = Section(node, u"moxui::ui::UI_Node");
    EXPECT_EQ(*uiNode.GetString("id"), row.id);
    EXPECT_EQ(uiNode.GetBool("visible"), row.visible);
    EXPECT_EQ(*uiNode.GetUString("tooltip"), u"");
    ExpectBounds(uiNode, row.bounds, row.id);
    const PropList& subView = Section(node, u"moxui::ui::UI_SubView");
    if (selectLayout) {
        // All six keys are checked, not just those the row names: Stat2 of the select layout lists
        // BindRightEdgeToParentRight, so the other five have to read false. No row lists
        // CenterHorizontal or CenterVertical.
        for (const char* bind : {"BindBottomEdgeToParentBottom", "BindLeftEdgeToParentRight",
                                 "BindRightEdgeToParentRight", "BindTopEdgeToParentBottom",
                                 "CenterHorizontal", "CenterVertical"}) {
            const bool expected =
                std::find(row.binds.begin(), row.binds.end(), bind) != row.binds.end();
            EXPECT_EQ(subView.GetBool(bind), expected) << bind;
        }
    } else {
        const PropList* constraints = subView.GetList("Constraints");
        // A fatal assertion leaves just this function: the text check below is skipped for this
        // node, while the calling test goes on to the next child.
        ASSERT_NE(constraints, nullptr);
        EXPECT_EQ(constraints->GetInt32(".aptype"), 4);
        EXPECT_EQ(constraints->GetUInt32("constraints"), row.constraints);
    }
    // Two empty optionals are equal, so a row with nullopt also proves that the node stores no
    // text of its own.
    EXPECT_EQ(OwnText(node), row.text);
}

// Has to stay above kSelectNodes, which copies it while being built: these globals are initialised
// in the order they are defined.
const std::vector<std::string> kAllFour = {
    "BindBottomEdgeToParentBottom", "BindLeftEdgeToParentRight", "BindRightEdgeToParentRight",
    "BindTopEdgeToParentBottom"};

// A row's position is the child's index in the file, and ImportLayout relies on it: 3 and 4 are
// the buttons, 6 is ServerPopup. Texts are compared as stored, "$$$/" prefix included. The two
// buttons have constraints 15, the four lowest bits set; the other nodes have 0.
const std::vector<NodeRow> kImportNodes = {
    {"ShellView", u"vell::UIShellTrackView", {15, 73, 260, 340}, 0, {}, true, std::nullopt},
    {"Stat1",
     u"moxui::controls::UI_StaticText",
     {15, 50, 260, 19},
     0,
     {},
     true,
     u"($$$/tessel/TesselProj=Project:)"},
    {"Stat2",
     u"moxui::controls::UI_StaticText",
     {320, 50, 260, 19},
     0,
     {},
     true,
     u"($$$/tessel/TesselSource=Source:)"},
    {"CancelButton",
     u"moxui::controls::UI_TextButton",
     {488, 426, 80, 19},
     15,
     {},
     true,
     u"($$$/tessel/Cancel=Cancel)"},
    {"OkButton",
     u"moxui::controls::UI_TextButton",
     {396, 426, 80, 19},
     15,
     {},
     true,
     u"($$$/tessel/OK=OK)"},
    {"CompView", u"vell::MOXPlatformView", {320, 73, 260, 340}, 0, {}, true, std::nullopt},
    {"ServerPopup", u"moxui::controls::UI_Popup", {150, 16, 125, 19}, 0, {}, true, std::nullopt},
    {"ServerStatic",
     u"moxui::controls::UI_StaticText",
     {15, 16, 122, 19},
     0,
     {},
     true,
     u"($$$/tessel/TesselServer=Tessel Server:)"},
};

// ShellView and Stat1 are stored invisible at the very bounds of CompView and Stat2, {15, 29, 260,
// 340} and {15, 6, 260, 19}, so one of each overlapping pair shows.
const std::vector<NodeRow> kSelectNodes = {
    {"ShellView", u"vell::UIShellTrackView", {15, 29, 260, 340}, 0, {}, false, std::nullopt},
    {"Stat1", u"moxui::controls::UI_StaticText", {15, 6, 260, 19}, 0, {}, false, u"Kinemo Project"},
    {"Stat2",
     u"moxui::controls::UI_StaticText",
     {15, 6, 260, 19},
     0,
     {"BindRightEdgeToParentRight"},
     true,
     u"($$$/pallix/KinemoComp=Kinemo Composition)"},
    {"CancelButton",
     u"moxui::controls::UI_TextButton",
     {193, 378, 80, 19},
     0,
     kAllFour,
     true,
     u"($$$/pallix/Cancel=Cancel)"},
    {"OkButton",
     u"moxui::controls::UI_TextButton",
     {101, 378, 80, 19},
     0,
     kAllFour,
     true,
     u"($$$/pallix/OK=OK)"},
    {"CompView",
     u"vell::MOXPlatformView",
     {15, 29, 260, 340},
     0,
     {"BindBottomEdgeToParentBottom", "BindRightEdgeToParentRight"},
     true,
     std::nullopt},
};

// The pointer nodes refers to one of the tables above, which last for the whole run, and select
// has to match the column that table fills in.
struct LayoutCase {
    std::string name;
    Rect rootBounds;
    const std::vector<NodeRow>* nodes;
    bool select;
};

class LayoutArchive : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutArchive, EveryNodeMatchesTheTable) {
    const LayoutCase& c = GetParam();
    const PropList layout = ReadLayout(c.name);
    // Together with the two entries read below, a size of 2 leaves no room for a third at the top
    // level.
    EXPECT_EQ(layout.Size(), 2u);
    EXPECT_EQ(layout.GetUInt32("UINodeArchive"), 1u);
    const PropList* root = layout.GetList("root");
    ASSERT_NE(root, nullptr);
    // The tables list children alone, so the root's row is built here; it lives until the call
    // ends.
    ExpectNode(*root,
               {"", u"moxui::ui::UI_TransformSubView", c.rootBounds, 0, {}, true, std::nullopt},
               c.select);
    EXPECT_EQ(Section(*root, u"moxui::ui::UI_SubView").GetBool("LayoutChildren"), true);
    const PropList* children =
        Section(*root, u"moxui::ui::UI_TransformSubView").GetList("children");
    ASSERT_NE(children, nullptr);
    // Compared before the loop, so a child too many in the file fails as well as one too few; the
    // import layout has eight and the select layout six.
    ASSERT_EQ(children->GetUInt32("count"), c.nodes->size());
    for (std::size_t i = 0; i < c.nodes->size(); ++i) {
        const PropList* child = children->GetList("child-" + std::to_string(i));
        ASSERT_NE(child, nullptr) << i;
        ExpectNode(*child, (*c.nodes)[i], c.select);
        EXPECT_EQ(Section(*child, u"moxui::ui::UI_SubView").GetBool("LayoutChildren"), false);
    }
}

// Works on the raw bytes, since a parsed tree says nothing of line ends or indentation.
TEST_P(LayoutArchive, StoredFormIsCrlfWithTheXmlDeclarationFirst) {
    const std::string bytes = ReadLayoutBytes(GetParam().name);
    EXPECT_TRUE(bytes.starts_with("<?xml version='1.0'?>\r\n<prop.map version='4'>\r\n"));
    std::size_t lfs = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++lfs;
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
        }
    }
    // Without a lower limit, a file with no line feeds would pass the loop with nothing tested.
    EXPECT_GT(lfs, 100u);
    EXPECT_EQ(bytes.find('\t'), std::string::npos);
    EXPECT_EQ(bytes.find("\n "), std::string::npos) << "lines are not indented";
}

// The layout name becomes the last part of the test's name, for which gtest wants letters, digits
// and underscores and no duplicates.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutArchive,
    testing::Values(LayoutCase{"IMPORTLIVECOMPDLOG", {30, 30, 595, 452}, &kImportNodes, false},
                    LayoutCase{"SELECTCOMPDLOG", {30, 30, 288, 404}, &kSelectNodes, true}),
    [](const auto& info) { return info.param.name; });

// Takes the index of the node tables: 6 in the import layout is "child-6", the ServerPopup.
const PropList& Child(const PropList& layout, int index) {
    return *Section(*layout.GetList("root"), u"moxui::ui::UI_TransformSubView")
                .GetList("children")
                ->GetList("child-" + std::to_string(index));
}

TEST(ImportLayout, CommonControlValues) {
    const PropList layout = ReadLayout("IMPORTLIVECOMPDLOG");
    for (int i : {1, 2, 7}) {
        const PropList& text = Section(Child(layout, i), u"moxui::controls::UI_StaticText");
        EXPECT_EQ(text.GetList("alignment")->GetInt32("selected"), 0);
        EXPECT_EQ(text.GetList("alignment")->GetInt32(".aptype"), 2);
        EXPECT_FALSE(text.GetList("alignment")->Has("items"));
        EXPECT_EQ(text.GetFloat("fontSize"), 11.0f);
        EXPECT_EQ(text.GetBool("multiLine"), false);
        EXPECT_EQ(text.GetList("textTruncation")->GetInt32("selected"), 2);
    }
    // The popup, index 6, joins the two text buttons because UI_Popup stores a UI_Button section
    // as well.
    for (int i : {3, 4, 6}) {
        const PropList& button = Section(Child(layout, i), u"moxui::controls::UI_Button");
        EXPECT_EQ(button.GetBool("changeFocusOnClick"), true);
        EXPECT_EQ(button.GetFloat("cornerRadius"), 3.0f);
        EXPECT_EQ(button.GetBool("defaultAppearance"), false);
        EXPECT_EQ(button.GetBool("springLoaded"), true);
        EXPECT_EQ(button.GetFloat("strokeSize1"), 1.0f);
        EXPECT_EQ(button.GetFloat("strokeSize2"), 2.0f);
        EXPECT_EQ(button.GetBool("notificationOnMouseDown"), false);
    }
    for (int i : {3, 4}) {
        const PropList& own = Section(Child(layout, i), u"moxui::controls::UI_TextButton");
        EXPECT_EQ(own.GetList("textAlignment")->GetInt32("selected"), 1);
        // This value lies below the smallest normal float, about 1.18e-38, so it is subnormal. A
        // reader that flushed such numbers to zero would fail here.
        EXPECT_EQ(own.GetFloat("textIndent"), 1.82545e-39f);
    }
    // ShellView and CompView, 0 and 5, are left out: their adapters store no UI_ControlView
    // section, and Section would report a failure.
    for (int i : {1, 2, 3, 4, 6, 7}) {
        const PropList& control = Section(Child(layout, i), u"moxui::controls::UI_ControlView");
        EXPECT_EQ(control.GetBool("enabled"), true);
        EXPECT_EQ(control.GetBool("downState"), false);
        EXPECT_EQ(control.GetBool("wantsFocus"), false);
        EXPECT_EQ(control.GetBool("suppressFocusDrawing"), false);
    }
    const PropList& popup = Section(Child(layout, 6), u"moxui::controls::UI_Popup");
    EXPECT_EQ(*popup.GetUStringArray("popupItems"), std::vector<std::u16string>{u"All Servers"});
    EXPECT_EQ(popup.GetBool("alwaysNotify"), false);
    EXPECT_EQ(popup.GetBool("drawDivider"), true);
    EXPECT_EQ(popup.GetFloat("fontSize"), 11.0f);
    const PropList& shell = Section(Child(layout, 0), u"vell::UIShellTrackView");
    EXPECT_EQ(shell.GetBool("filesAtLeafNodes"), true);
    // The list is stored but empty, which is not the same as missing; the select layout has no
    // such entry at all.
    ASSERT_NE(shell.GetUStringArray("filetypes"), nullptr);
    EXPECT_TRUE(shell.GetUStringArray("filetypes")->empty());
}

TEST(SelectLayout, ChoicesNameTheirItemsAndIndentsAreStoredAsGiven) {
    const PropList layout = ReadLayout("SELECTCOMPDLOG");
    const PropList& stat2 = Section(Child(layout, 2), u"moxui::controls::UI_StaticText");
    // The import layout stores its alignment without these names. The outer parentheses keep the
    // commas of the braces from splitting the macro's arguments.
    EXPECT_EQ(*stat2.GetList("alignment")->GetUStringArray("items"),
              (std::vector<std::u16string>{u"LeftTop", u"Center", u"RightBottom"}));
    EXPECT_EQ(*stat2.GetList("textTruncation")->GetUStringArray("items"),
              (std::vector<std::u16string>{u"none", u"end", u"end ellipsis", u"path ellipsis"}));
    EXPECT_EQ(Section(Child(layout, 1), u"moxui::controls::UI_ControlView").GetBool("enabled"),
              false);
    const PropList& cancel = Section(Child(layout, 3), u"moxui::controls::UI_TextButton");
    const PropList& ok = Section(Child(layout, 4), u"moxui::controls::UI_TextButton");
    // The file spells the exponent with three digits, e-037, which reads as the same number; the
    // byte checks at the end pin that spelling.
    EXPECT_EQ(cancel.GetFloat("textIndent"), 2.27634e-37f);
    EXPECT_EQ(ok.GetFloat("textIndent"), 2.31493e-37f);
    EXPECT_EQ(*cancel.GetList("textAlignment")->GetUStringArray("items"),
              (std::vector<std::u16string>{u"Left", u"Center", u"Right"}));
    EXPECT_FALSE(Section(Child(layout, 0), u"vell::UIShellTrackView").Has("filetypes"));
    const std::string bytes = ReadLayoutBytes("SELECTCOMPDLOG");
    EXPECT_NE(bytes.find("<float>2.27634e-037</float>"), std::string::npos);
    EXPECT_NE(bytes.find("<float>2.31493e-037</float>"), std::string::npos);
}

}  // namespace
