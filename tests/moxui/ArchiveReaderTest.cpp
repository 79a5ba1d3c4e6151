/*
 * Builds dialogs and node trees from archived layouts and checks the result against what the
 * archive stored. A layout is turned into XML, put in an in-memory resource manager and looked up
 * by name while a UI_ArchivedDialog is constructed; some tests skip that path and hand a PropList
 * straight to ArchiveReader. The archive keeps a node's properties in numbered sections, and many
 * tests edit one section of a good layout to see a single effect. Broken layouts must fail with an
 * error whose text leads to the faulty key, node or class.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestLayout.h"
#include "moxcore/config/Localizer.h"
#include "moxcore/utility/Error.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/ui/ArchiveAdapterRegistry.h"
#include "moxui/ui/ArchiveReader.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "moxui/ui/UI_TransformSubView.h"
#include "moxui/utility/MemoryResourceManager.h"
#include "support/SourceTree.h"

namespace {

using moxcore::geom::RectF;
using moxcore::proplist::PropList;
using moxui::ui::UI_ArchivedDialog;
using moxui::ui::UI_Node;
using namespace moxui_test;

// The layout is read inside the constructor, so a bad one throws from here and no dialog is
// returned. Otherwise the intrusive_ptr holds the first reference and the dialog goes away with
// its last holder.
boost::intrusive_ptr<UI_ArchivedDialog> BuildDialog(
    const moxui::utility::ResourceManager& resources, const std::string& name,
    moxcore::geom::PointF origin = {}, UI_ArchivedDialog::CustomAdapter custom = {},
    bool keepArchive = false) {
    return boost::intrusive_ptr<UI_ArchivedDialog>(new UI_ArchivedDialog(
        nullptr, &resources, name, u"Title", nullptr, true, true, origin, custom, keepArchive));
}

class ArchiveReaderTest : public ::testing::Test {
protected:
    void SetUp() override { resources.Add("XML", "TESTDLOG", 1033, ToXML(TestDialogLayout())); }

    // The message of the error that building `layout` throws; empty when it builds.
    std::string BuildError(const PropList& layout) {
        // A manager of its own keeps the bad layout apart from `resources`. It is stored as BROKEN
        // but asked for as Broken, and the noRoot case expects the spelling that was asked for in
        // the message.
        moxui::utility::MemoryResourceManager broken;
        broken.Add("XML", "BROKEN", 1033, ToXML(layout));
        return BuildErrorOf(broken, "Broken");
    }
    std::string BuildErrorOf(const moxui::utility::ResourceManager& from, const std::string& name) {
        try {
            // The dialog is dropped at once, because the error is all that matters here.
            // Exceptions of other types are not caught and fail the test.
            BuildDialog(from, name);
        } catch (const moxcore::utility::Error& error) {
            return error.what();
        }
        return {};
    }

    moxui::utility::MemoryResourceManager resources;
};

TEST_F(ArchiveReaderTest, BuildsEveryNodeWithItsClassIdBoundsAndProperties) {
    auto dialog = BuildDialog(resources, "TestDlog");  // the name matches in any case
    UI_Node::Ptr root = dialog->GetRootView();
    ASSERT_TRUE(root);
    EXPECT_NE(dynamic_cast<moxui::ui::UI_TransformSubView*>(root.get()), nullptr);
    EXPECT_EQ(root->GetParent(), dialog.get());
    // The root sits at the dialog's own corner. The position stored in its bounds goes to the
    // window instead, as the next test shows.
    EXPECT_EQ(root->UI_GetLocalRectF(true), (RectF{0, 0, 400, 300}));

    // Both lists are compared whole, so a missing, extra or reordered child fails the test.
    std::vector<std::string> ids, classes;
    for (const UI_Node::Ptr& child : root->GetChildren()) {
        ids.push_back(child->GetID());
        classes.push_back(child->GetAdapterName());
    }
    EXPECT_EQ(ids,
              (std::vector<std::string>{"Label", "Popup", "List", "CancelButton", "OkButton"}));
    EXPECT_EQ(classes, (std::vector<std::string>{
                           "moxui::controls::UI_StaticText", "moxui::controls::UI_Popup",
                           "moxui::controls::UI_ScrollView", "moxui::controls::UI_TextButton",
                           "moxui::controls::UI_TextButton"}));

    // The cast gives null both for an unknown ID and for a node of another class, so the assertion
    // below covers either. The raw pointer stays good after the temporary from GetNodeForID is
    // gone, because the dialog's tree still holds the node.
    auto* ok =
        dynamic_cast<moxui::controls::UI_TextButton*>(dialog->GetNodeForID("OkButton").get());
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->UI_GetLocalRectF(true), (RectF{220, 270, 80, 19}));
    EXPECT_EQ(ok->GetText(), u"OK");
    EXPECT_EQ(ok->GetTextIndent(), 0.0f);  // the stored denormal means zero
    EXPECT_EQ(ok->GetTextAlignment(), moxui::controls::UI_TextButton::TextAlignment::kCenter);
    EXPECT_EQ(ok->GetBindings().ToConstraints(), 15u);
    EXPECT_TRUE(ok->UI_IsVisible());
    EXPECT_TRUE(ok->UI_IsEnabled());

    auto* label =
        dynamic_cast<moxui::controls::UI_StaticText*>(dialog->GetNodeForID("Label").get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetTruncation(), moxui::controls::UI_StaticText::Truncation::kEndEllipsis);
    EXPECT_EQ(label->GetFontSize(), 11.0f);

    auto* popup = dynamic_cast<moxui::controls::UI_Popup*>(dialog->GetNodeForID("Popup").get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetItems(), (std::vector<std::u16string>{u"One", u"Two", u"Three"}));
    EXPECT_EQ(popup->GetValue(), 0);
}

TEST_F(ArchiveReaderTest, WindowStartsAtTheRootBoundsMovedByTheOrigin) {
    auto dialog = BuildDialog(resources, "TESTDLOG", {100, -10});
    // The stored root bounds start at 30, 30: 30 + 100 = 130 and 30 - 10 = 20. The origin moves
    // the window without changing its size.
    EXPECT_EQ(dialog->UI_GetGlobalStructureRect(), (moxcore::geom::Rect32{130, 20, 400, 300}));
    EXPECT_EQ(dialog->UI_GetLocalRectF(false), (RectF{0, 0, 400, 300}));
    EXPECT_EQ(dialog->UI_GetTitle(), u"Title");
    EXPECT_EQ(dialog->GetLayoutName(), "TESTDLOG");
}

TEST_F(ArchiveReaderTest, ParenthesisedTextsAreLocalisedWhenBuilt) {
    // Each line of the table pairs a key path with its translation. The layout stores the same
    // path with a default text in parentheses. The table has to be loaded before the dialog is
    // built, since the texts are looked up during the build.
    moxcore::config::Localizer::Get().LoadText(
        "$$$/test/Label=Nom :\n$$$/test/Cancel=Annuler\n$$$/test/Three=Trois\n", "fr_FR");
    auto dialog = BuildDialog(resources, "TESTDLOG");
    auto* label =
        dynamic_cast<moxui::controls::UI_StaticText*>(dialog->GetNodeForID("Label").get());
    auto* cancel =
        dynamic_cast<moxui::controls::UI_TextButton*>(dialog->GetNodeForID("CancelButton").get());
    auto* popup = dynamic_cast<moxui::controls::UI_Popup*>(dialog->GetNodeForID("Popup").get());
    ASSERT_TRUE(label && cancel && popup);
    EXPECT_EQ(label->GetValue(), u"Nom :");
    EXPECT_EQ(cancel->GetText(), u"Annuler");
    EXPECT_EQ(popup->GetItems()[2], u"Trois");
    EXPECT_EQ(popup->GetItems()[0], u"One");  // plain texts stay as they are
}

TEST_F(ArchiveReaderTest, DefaultTextsApplyWithoutATableAndLocalisingCanBeTurnedOff) {
    auto dialog = BuildDialog(resources, "TESTDLOG");
    auto* label =
        dynamic_cast<moxui::controls::UI_StaticText*>(dialog->GetNodeForID("Label").get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetValue(), u"Name:");

    // With localising off, the stored form comes through whole, with its parentheses and key. With
    // it on, the part after the equals sign is the text used when no table supplies one.
    UI_Node::Ptr raw = moxui::ui::ArchiveReader(false).ReadLayout(TestDialogLayout());
    auto* rawLabel =
        dynamic_cast<moxui::controls::UI_StaticText*>(raw->GetNodeForID("Label").get());
    ASSERT_NE(rawLabel, nullptr);
    EXPECT_EQ(rawLabel->GetValue(), u"($$$/test/Label=Name:)");
}

TEST_F(ArchiveReaderTest, StoredVisibilityAndEnabledStateAreRead) {
    PropList hidden = StaticText("Hidden", {0, 0, 10, 10}, u"x");
    // A static text keeps its visibility in section-3 and its enabled state in section-1. The
    // pointer leads into `hidden` itself, so the edit has to be made before the node is copied
    // into the root below.
    PropList* section = hidden.GetMutableList("sections")->GetMutableList("section-3");
    section->SetBool("visible", false);
    PropList off = StaticText("Off", {0, 0, 10, 10}, u"y");
    off.GetMutableList("sections")->GetMutableList("section-1")->SetBool("enabled", false);
    UI_Node::Ptr root =
        moxui::ui::ArchiveReader().ReadLayout(Layout(Root({0, 0, 50, 50}, {hidden, off})));
    EXPECT_FALSE(root->GetNodeForID("Hidden")->UI_IsVisible());
    // The two states are independent: hiding a node does not disable it.
    EXPECT_TRUE(root->GetNodeForID("Hidden")->UI_IsEnabled());
    EXPECT_FALSE(root->GetNodeForID("Off")->UI_IsEnabled());
}

TEST_F(ArchiveReaderTest, TheSixBooleanFormBindsLikeTheConstraintBits) {
    PropList viaBooleans = ScrollView("Booleans", {10, 10, 50, 50});
    PropList* sub = viaBooleans.GetMutableList("sections")->GetMutableList("section-1");
    // The helper has already written the bit form. It is removed so that the six booleans alone
    // decide the binding.
    sub->Remove("Constraints");
    sub->SetBool("BindBottomEdgeToParentBottom", true);
    sub->SetBool("BindLeftEdgeToParentRight", false);
    sub->SetBool("BindRightEdgeToParentRight", true);
    sub->SetBool("BindTopEdgeToParentBottom", false);
    sub->SetBool("CenterHorizontal", false);
    sub->SetBool("CenterVertical", false);
    // The value 12 asks for the same binding as the booleans above: right edge to the parent's
    // right, bottom edge to the parent's bottom, nothing centred.
    PropList viaBits = ScrollView("Bits", {10, 10, 50, 50}, 12);
    UI_Node::Ptr root = moxui::ui::ArchiveReader().ReadLayout(
        Layout(Root({0, 0, 100, 100}, {viaBooleans, viaBits})));
    // The parent grows by 30 and 40. Left and top stay at 10 while right and bottom follow, so the
    // width becomes 50 + 30 = 80 and the height 50 + 40 = 90.
    root->UI_SetLocalRectF({0, 0, 130, 140});
    EXPECT_EQ(root->GetNodeForID("Booleans")->UI_GetLocalRectF(true), (RectF{10, 10, 80, 90}));
    EXPECT_EQ(root->GetNodeForID("Bits")->UI_GetLocalRectF(true), (RectF{10, 10, 80, 90}));
}

TEST_F(ArchiveReaderTest, RegisteredAndCustomAdaptersBuildTheirNodes) {
    // As another library registers its own adapter: here one that builds a scroll view.
    moxui::ui::ArchiveAdapterRegistry::Get().Register(
        "test::Registered",
        moxui::ui::ArchiveAdapterRegistry::MakeFactory<moxui::controls::UI_ScrollView>());
    PropList registered = ScrollView("Reg", {1, 2, 3, 4});
    registered.SetUString("adapter", u"test::Registered");
    PropList custom = StaticText("Cust", {5, 6, 7, 8}, u"text");
    custom.SetUString("adapter", u"test::Custom");
    std::vector<std::u16string> asked;
    // The callback is asked before the registry, and returning null passes the name on to it. The
    // names are recorded to prove that order.
    moxui::ui::ArchiveReader reader(true, [&](const std::u16string& name) -> UI_Node* {
        asked.push_back(name);
        return name == u"test::Custom" ? new moxui::controls::UI_StaticText : nullptr;
    });
    UI_Node::Ptr root = reader.ReadLayout(Layout(Root({0, 0, 50, 50}, {registered, custom})));

    UI_Node::Ptr reg = root->GetNodeForID("Reg");
    ASSERT_TRUE(reg);
    EXPECT_NE(dynamic_cast<moxui::controls::UI_ScrollView*>(reg.get()), nullptr);
    // The node carries the adapter name from the archive, not the name of the scroll view class
    // that was built for it.
    EXPECT_EQ(reg->GetAdapterName(), "test::Registered");
    auto* cust = dynamic_cast<moxui::controls::UI_StaticText*>(root->GetNodeForID("Cust").get());
    ASSERT_NE(cust, nullptr);
    EXPECT_EQ(cust->GetValue(), u"text");
    EXPECT_EQ(cust->UI_GetLocalRectF(true), (RectF{5, 6, 7, 8}));
    // The root is asked for before its children, and test::Registered is asked for too although
    // the registry knows it.
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"moxui::ui::UI_TransformSubView",
                                                  u"test::Registered", u"test::Custom"}));
}

TEST_F(ArchiveReaderTest, KeepArchiveKeepsTheLayoutAsRead) {
    auto kept = BuildDialog(resources, "TESTDLOG", {}, {}, true);
    ASSERT_NE(kept->GetArchive(), nullptr);
    // Comparing with a freshly made layout shows that building the nodes did not alter the
    // archive.
    EXPECT_EQ(*kept->GetArchive(), TestDialogLayout());
    EXPECT_EQ(BuildDialog(resources, "TESTDLOG")->GetArchive(), nullptr);
}

// Each broken layout and the words its error must contain.
struct BrokenCase {
    // This becomes the last part of the test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    // A function lets the layout be made inside the running test, not while the parameters are
    // being registered.
    std::function<PropList()> layout;
    // Each entry is searched for as a plain substring, and case matters.
    std::vector<std::string> mentions;
};

PropList WithChild(PropList child) {
    return Layout(Root({0, 0, 100, 100}, {child}));
}

// The node is taken by value, so the caller's copy keeps the key. The named section must exist,
// because the pointers are followed without a check.
PropList Without(PropList node, const std::string& section, const std::string& key) {
    node.GetMutableList("sections")->GetMutableList(section)->Remove(key);
    return node;
}

// Joins the fixture, for BuildError, with the parameter interface that TEST_P needs.
class BrokenLayouts : public ArchiveReaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLayouts, ErrorNamesTheCulprit) {
    const std::string message = BuildError(GetParam().layout());
    // Stops here when nothing was thrown, since the word search would then only repeat the same
    // failure.
    ASSERT_FALSE(message.empty()) << "the layout was accepted";
    for (const std::string& word : GetParam().mentions) {
        EXPECT_NE(message.find(word), std::string::npos) << message << "\nlacks: " << word;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLayouts,
    ::testing::Values(
        BrokenCase{"unknownAdapter",
                   [] {
                       // The message has to name Mystery although no node could be made, so the ID
                       // must be taken from the archive itself.
                       PropList n = StaticText("Mystery", {0, 0, 1, 1}, u"x");
                       n.SetUString("adapter", u"acme::Widget");
                       return WithChild(n);
                   },
                   {"acme::Widget", "Mystery", "unknown adapter"}},
        BrokenCase{"missingBounds",
                   [] {
                       // Section numbers depend on the class of the node: a text button keeps its
                       // bounds in section-5.
                       return WithChild(Without(TextButton("OkButton", {0, 0, 1, 1}, u"OK"),
                                                "section-5", "bounds"));
                   },
                   {"bounds", "OkButton", "moxui::controls::UI_TextButton", "missing"}},
        BrokenCase{"missingText",
                   [] {
                       return WithChild(
                           Without(StaticText("Stat1", {0, 0, 1, 1}, u"x"), "section-0", "text"));
                   },
                   {"text", "Stat1", "moxui::controls::UI_StaticText"}},
        BrokenCase{"missingPopupItems",
                   [] {
                       // An empty item list is still a stored key. Removing the key itself is what
                       // makes this layout broken.
                       return WithChild(Without(Popup("ServerPopup", {0, 0, 1, 1}, {}), "section-0",
                                                "popupItems"));
                   },
                   {"popupItems", "ServerPopup"}},
        BrokenCase{"missingNodeSection",
                   [] {
                       PropList n = StaticText("x", {0, 0, 1, 1}, u"x");
                       // A count of 3 covers section-0 to section-2 and cuts off section-3, where
                       // a static text keeps the UI_Node values such as its ID. The message must
                       // therefore name the class whose section is lacking.
                       n.GetMutableList("sections")->SetUInt32("count", 3);
                       return WithChild(n);
                   },
                   {"moxui::ui::UI_Node", "section"}},
        BrokenCase{"wrongTypeOfKey",
                   [] {
                       PropList n = StaticText("Typed", {0, 0, 1, 1}, u"x");
                       // The key is present with the wrong type, and the message has to tell that
                       // apart from a missing key.
                       n.GetMutableList("sections")->GetMutableList("section-3")->SetFloat("id", 1);
                       return WithChild(n);
                   },
                   {"id", "not a string"}},
        BrokenCase{"noAdapterKey",
                   [] {
                       PropList n = StaticText("x", {0, 0, 1, 1}, u"x");
                       // With no adapter name to report, the error points to the entry by its
                       // place in the list, counted from 0.
                       n.Remove("adapter");
                       return WithChild(n);
                   },
                   {"adapter", "child-0"}},
        BrokenCase{"sectionCountBeyondItsEntries",
                   [] {
                       PropList n = StaticText("Counted", {0, 0, 1, 1}, u"x");
                       // The value fits an unsigned 32-bit integer but would be negative as a
                       // signed one, and it lies far beyond the sections that are stored.
                       n.GetMutableList("sections")->SetUInt32("count", 4000000000u);
                       return WithChild(n);
                   },
                   {"count", "moxui::controls::UI_StaticText"}},
        BrokenCase{"childCountBeyondItsEntries",
                   [] {
                       PropList layout = WithChild(StaticText("x", {0, 0, 1, 1}, u"x"));
                       // The root holds one child but claims seven. The chain edits `layout` in
                       // place, and the list of children sits in the root's section-0.
                       layout.GetMutableList("root")
                           ->GetMutableList("sections")
                           ->GetMutableList("section-0")
                           ->GetMutableList("children")
                           ->SetUInt32("count", 7);
                       return layout;
                   },
                   {"children", "count"}},
        BrokenCase{"noRoot",
                   [] {
                       PropList layout = TestDialogLayout();
                       // No node is left to blame, so the message has to fall back on the name of
                       // the layout.
                       layout.Remove("root");
                       return layout;
                   },
                   {"root", "Broken"}},
        BrokenCase{"noArchiveMarker",
                   [] {
                       PropList layout = TestDialogLayout();
                       // The node tree is still complete, so the missing marker alone must be
                       // enough to refuse the layout.
                       layout.Remove("UINodeArchive");
                       return layout;
                   },
                   {"UINodeArchive"}},
        BrokenCase{"choiceOutOfRange",
                   [] {
                       PropList n = StaticText("Aligned", {0, 0, 1, 1}, u"x");
                       // The replacement has the normal form of a choice and only its value is out
                       // of range, so a check of keys and types would let it pass.
                       n.GetMutableList("sections")
                           ->GetMutableList("section-0")
                           ->SetList("alignment", Choice(9));
                       return WithChild(n);
                   },
                   {"alignment", "Aligned"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArchiveReaderTest, MalformedXmlAndMissingLayoutsAreNamed) {
    moxui::utility::MemoryResourceManager bad;
    // Both elements are left open, so the XML ends before the document is complete.
    bad.Add("XML", "Garbled", 1033, "<prop.map version='4'><prop.list>");
    std::string message = BuildErrorOf(bad, "GARBLED");
    EXPECT_NE(message.find("GARBLED"), std::string::npos) << message;

    // The fixture's manager holds only TESTDLOG, so this lookup finds nothing.
    message = BuildErrorOf(resources, "NoSuchDlog");
    EXPECT_NE(message.find("NoSuchDlog"), std::string::npos) << message;

    // The constructor is called directly because BuildDialog takes the manager by reference and
    // cannot pass null.
    EXPECT_THROW(
        UI_ArchivedDialog(nullptr, nullptr, "TESTDLOG", u"", nullptr, true, true, {}, {}, false),
        moxcore::utility::Error);
}

// The library's own layouts, read with stand-ins for the framework's two adapters: every node
// is built and the stored bindings keep the buttons at the bottom-right corner.
TEST_F(ArchiveReaderTest, TheDialogLayoutsOfTheLibraryBuildAndBind) {
    auto& registry = moxui::ui::ArchiveAdapterRegistry::Get();
    for (const char* name : {"vell::UIShellTrackView", "vell::MOXPlatformView"}) {
        // The registry outlives a single test, so names that are already registered are left as
        // they are.
        if (!registry.IsRegistered(name)) {
            registry.Register(
                name,
                moxui::ui::ArchiveAdapterRegistry::MakeFactory<moxui::controls::UI_ScrollView>());
        }
    }
    // The layout is stored under `file` and requested by `askedAs`, which differs in case.
    // `okAtStart` is the OK button's place before the window is resized.
    struct Expect {
        const char* file;
        const char* askedAs;
        std::size_t children;
        RectF okAtStart;
    };
    for (const Expect& e :
         {Expect{"IMPORTLIVECOMPDLOG", "ImportLiveCompDlog", 8, {396, 426, 80, 19}},
          Expect{"SELECTCOMPDLOG", "SelectCompDlog", 6, {101, 378, 80, 19}}}) {
        moxui::utility::MemoryResourceManager library;
        // The XML is read from the source tree when the test runs, so a change to a layout can
        // fail this test without a change in the code.
        library.Add("XML", e.file, 1033,
                    testsupport::ReadSourceFile(std::filesystem::path("dialogs") / "layouts" /
                                                (std::string(e.file) + ".xml")));
        auto dialog = BuildDialog(library, e.askedAs);
        // Only direct children of the root are counted.
        EXPECT_EQ(dialog->GetRootView()->GetChildren().size(), e.children) << e.file;
        UI_Node::Ptr ok = dialog->GetNodeForID("OkButton");
        ASSERT_TRUE(ok) << e.file;
        EXPECT_EQ(ok->UI_GetLocalRectF(true), e.okAtStart) << e.file;
        const moxcore::geom::Rect32 start = dialog->UI_GetGlobalStructureRect();
        // The window grows by 200 and 100 while its corner stays put. The bound button must move
        // by the same amounts and keep its size: in the first layout 396 + 200 = 596 and 426 + 100
        // = 526, still 80 by 19.
        dialog->UI_SetGlobalStructureRect(
            {start.left, start.top, start.width + 200, start.height + 100});
        EXPECT_EQ(ok->UI_GetLocalRectF(true),
                  (RectF{e.okAtStart.left + 200, e.okAtStart.top + 100, 80, 19}))
            << e.file;
    }
}

}  // namespace
