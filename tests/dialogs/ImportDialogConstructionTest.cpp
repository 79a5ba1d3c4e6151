// What the import dialog shows once built: popup entries, file types, title, labels and the
// state of OK, for the server lists that change them; and the errors of a broken layout.
#include <gtest/gtest.h>

#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/Error.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/utility/MemoryResourceManager.h"
#include "support/ImportDialogFixture.h"
#include "tessel/EmbeddedServer.h"

namespace dialogs_test {
namespace {

using moxcore::proplist::PropList;
using moxui::controls::UI_Popup;
using moxui::controls::UI_StaticText;
using Texts = std::vector<std::u16string>;

// The arguments for one embedded server. The kind decides the wording of the title and the source
// label when the server is alone in the list.
struct ServerSetup {
    std::u16string name;
    std::u16string kind;
    Texts extensions;
};

// A server list and what the dialog must show for it. The label becomes the test's name suffix, so
// it has to be unique and made of characters googletest allows in a name.
struct ConstructionCase {
    const char* label;
    std::vector<ServerSetup> servers;
    Texts popupItems;
    // Covers the popup and its label together. It is false just for the lists of one server; an
    // empty list keeps the row as two servers do.
    bool serverRowShown;
    Texts fileTypes;
    std::u16string title;
    std::u16string sourceLabel;
    // The shared top of "Stat1" and "Stat2": 50 while the server row is shown, 6 once it is
    // hidden, so the labels move up by 44.
    float labelTop;
};

// Keeps the order of the setups, which the expected popup entries and file types rely on.
tesselui::ServerList MakeServers(const std::vector<ServerSetup>& setups) {
    tesselui::ServerList servers;
    for (const ServerSetup& setup : setups) {
        servers.push_back(
            {tessel::MakeEmbeddedServer(setup.name, setup.kind, setup.extensions), 0});
    }
    return servers;
}

class ImportDialogConstruction : public ImportDialogTest,
                                 public ::testing::WithParamInterface<ConstructionCase> {};

TEST_P(ImportDialogConstruction, ShowsTheServersAsPopupEntriesFileTypesAndTitle) {
    const ConstructionCase& c = GetParam();
    tesselui::ServerList servers = MakeServers(c.servers);
    DialogPtr dialog = MakeDialog(servers);

    auto* popup = dialog->GetPopupForID("ServerPopup");
    // Entry 0 stands for all servers, so server i sits at entry i + 1. Each entry joins the name
    // with its extensions: "Vireo" with ".vireoproj" and ".vrp" gives "Vireo (*.vireoproj,
    // *.vrp)", and a server without extensions gives "(*)".
    EXPECT_EQ(popup->GetItems(), c.popupItems);
    EXPECT_EQ(popup->GetValue(), 0);
    EXPECT_EQ(popup->UI_IsVisible(), c.serverRowShown);
    EXPECT_EQ(dialog->GetStaticTextForID("ServerStatic")->UI_IsVisible(), c.serverRowShown);
    // While "All Servers" is selected, the browser accepts the extensions of all servers, joined
    // in list order. A server without extensions adds nothing, so "Bare" followed by "Multi"
    // yields only ".x", ".y" and ".z".
    EXPECT_EQ(Browser(*dialog).GetFileTypes(), c.fileTypes);
    EXPECT_EQ(dialog->UI_GetTitle(), c.title);
    EXPECT_EQ(dialog->GetStaticTextForID("Stat2")->GetValue(), c.sourceLabel);
    EXPECT_EQ(dialog->GetStaticTextForID("Stat1")->GetValue(), u"Project:");
    EXPECT_FLOAT_EQ(LocalRect(*dialog, "Stat1").top, c.labelTop);
    EXPECT_FLOAT_EQ(LocalRect(*dialog, "Stat2").top, c.labelTop);
    // Only the tops move; the server row stays where the layout put it.
    EXPECT_FLOAT_EQ(LocalRect(*dialog, "Stat2").left, 320.0f);
    EXPECT_FLOAT_EQ(LocalRect(*dialog, "ServerPopup").top, 16.0f);

    EXPECT_EQ(dialog->GetTextButtonForID("OkButton")->GetText(), u"OK");
    EXPECT_EQ(dialog->GetTextButtonForID("CancelButton")->GetText(), u"Cancel");
    // No source has been picked yet, so there is nothing that OK could confirm.
    EXPECT_FALSE(OkEnabled(*dialog));
    // Has to stop the test on null, because the next line dereferences the view.
    ASSERT_NE(dialog->GetTesselTrackView(), nullptr);
    EXPECT_EQ(ShownRows(*dialog->GetTesselTrackView()), Texts{});
}

// The special wording and layout depend on the list holding exactly one server: the cases with
// none and with two both expect the general title, "Source:" and a visible server row. In the
// one-server cases, the kind "Sequence" selects "Sequence" for title and label, and the other
// kinds used here give "Composition".
INSTANTIATE_TEST_SUITE_P(
    Servers, ImportDialogConstruction,
    ::testing::Values(
        ConstructionCase{"OneSequenceServer",
                         {{u"Vireo", u"Sequence", {u".vireoproj", u".vrp"}}},
                         {u"All Servers", u"Vireo (*.vireoproj, *.vrp)"},
                         false,
                         {u".vireoproj", u".vrp"},
                         u"Import Vireo Sequence",
                         u"Sequence:",
                         6.0f},
        // Only the exact word "Sequence" names sequences.
        ConstructionCase{"OneServerLowerCaseSequence",
                         {{u"Vireo", u"sequence", {u".vireoproj"}}},
                         {u"All Servers", u"Vireo (*.vireoproj)"},
                         false,
                         {u".vireoproj"},
                         u"Import Vireo Composition",
                         u"Composition:",
                         6.0f},
        ConstructionCase{"OneCompositionServer",
                         {{u"Kinemo", u"Composition", {u".kinemoproj"}}},
                         {u"All Servers", u"Kinemo (*.kinemoproj)"},
                         false,
                         {u".kinemoproj"},
                         u"Import Kinemo Composition",
                         u"Composition:",
                         6.0f},
        ConstructionCase{"TwoServers",
                         {{u"Kinemo", u"Composition", {u".kinemoproj"}},
                          {u"Vireo", u"Sequence", {u".vireoproj"}}},
                         {u"All Servers", u"Kinemo (*.kinemoproj)", u"Vireo (*.vireoproj)"},
                         true,
                         {u".kinemoproj", u".vireoproj"},
                         u"Import Tessel Source",
                         u"Source:",
                         50.0f},
        ConstructionCase{
            "NoServer", {}, {u"All Servers"}, true, {}, u"Import Tessel Source", u"Source:", 50.0f},
        ConstructionCase{
            "ServerWithoutExtensions",
            {{u"Bare", u"Composition", {}}, {u"Multi", u"Sequence", {u".x", u".y", u".z"}}},
            {u"All Servers", u"Bare (*)", u"Multi (*.x, *.y, *.z)"},
            true,
            {u".x", u".y", u".z"},
            u"Import Tessel Source",
            u"Source:",
            50.0f},
        // A lone server without extensions still gets the one-server treatment.
        ConstructionCase{"OneServerWithoutExtensions",
                         {{u"Bare", u"Sequence", {}}},
                         {u"All Servers", u"Bare (*)"},
                         false,
                         {},
                         u"Import Bare Sequence",
                         u"Sequence:",
                         6.0f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ImportDialogTest, TheDialogKeepsItsOwnCopyOfTheServerList) {
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers);
    // Emptied before the popup is used, so a handler that still read the caller's list would find
    // no server to take file types from.
    servers.clear();
    // The popup handler reads the dialog's copy, not the creator's list.
    dialog->GetPopupForID("ServerPopup")->PickItem(2);
    EXPECT_EQ(Browser(*dialog).GetFileTypes(), Texts{u".vireoproj"});
}

TEST_F(ImportDialogTest, WithSettingsTheBrowserKeepsItsFolderStateThere) {
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr withSettings = MakeDialog(servers, &settings);
    // Compares addresses: the browser must work on the very settings object passed in, not on
    // another with equal content.
    EXPECT_EQ(Browser(*withSettings).GetFolderSettings(), &settings);
    DialogPtr without = MakeDialog(servers, nullptr);
    EXPECT_EQ(Browser(*without).GetFolderSettings(), nullptr);
    without->SaveSettings();  // nothing to save into, and no failure
}

// --- Broken layouts ------------------------------------------------------------------------

// The import layout as carried by the library, with one change made to its children.
class LayoutEditor {
public:
    // Parses the library's layout into a property list of the editor's own, so the edits of one
    // test do not reach the resource that other dialogs are built from.
    explicit LayoutEditor(const moxui::utility::ResourceManager& library)
        : layout(
              moxcore::proplist::ReadPropList(library.GetResource("XML", "ImportLiveCompDlog"))) {}

    // Drops the child with `id`, renumbering the rest.
    LayoutEditor& Drop(const std::string& id) {
        // Children are stored under "child-0", "child-1" and so on beside a "count", and the
        // numbers must run without a gap. Dropping "child-1" of four leaves a count of 3, with the
        // old "child-2" and "child-3" stored as "child-1" and "child-2". An id that no child has
        // leaves the children as they were.
        PropList& children = Children();
        const std::uint32_t count = *children.GetUInt32("count");
        std::vector<PropList> kept;
        for (std::uint32_t i = 0; i < count; ++i) {
            const PropList& child = *children.GetList("child-" + std::to_string(i));
            if (IdOf(child) != id) {
                kept.push_back(child);
            }
        }
        PropList renumbered;
        renumbered.SetUInt32("count", static_cast<std::uint32_t>(kept.size()));
        for (std::size_t i = 0; i < kept.size(); ++i) {
            renumbered.SetList("child-" + std::to_string(i), kept[i]);
        }
        // Replaces the whole list instead of overwriting entries, so the key of the former last
        // child does not linger beyond the new count.
        children = renumbered;
        return *this;
    }

    // Builds the child with `id` from another adapter (its stored sections stay).
    LayoutEditor& Rebuild(const std::string& id, const std::u16string& adapter) {
        // Only the adapter name changes, in place. The id stays in the stored sections, so a
        // lookup by id still has a node to find, but one of another type. That sets this edit
        // apart from Drop, after which there is no such node.
        PropList& children = Children();
        const std::uint32_t count = *children.GetUInt32("count");
        for (std::uint32_t i = 0; i < count; ++i) {
            PropList& child = *children.GetMutableList("child-" + std::to_string(i));
            if (IdOf(child) == id) {
                child.SetUString("adapter", adapter);
            }
        }
        return *this;
    }

    // Writes the edited layout back in its serialized form, ready to be added to a resource
    // manager in place of the library's own.
    std::string Bytes() const { return moxcore::proplist::WritePropList(layout); }

private:
    // Returns a reference into the layout itself, so changes made through it show up in Bytes. The
    // path reaches only the direct children of the root view, so controls nested deeper cannot be
    // dropped or rebuilt. Each step is dereferenced unchecked and relies on the layout having this
    // shape.
    PropList& Children() {
        return *layout.GetMutableList("root")
                    ->GetMutableList("sections")
                    ->GetMutableList("section-0")
                    ->GetMutableList("children");
    }
    // The id is kept in one of a node's sections, and which one is not fixed, so each section is
    // searched and the first id found is returned. Values that are not lists are passed over by
    // get_if. A node without an id yields an empty string, which matches none of the ids the tests
    // ask for.
    static std::string IdOf(const PropList& node) {
        const PropList& sections = *node.GetList("sections");
        for (const auto& [key, value] : sections.Values()) {
            if (const auto* section = std::get_if<std::shared_ptr<PropList>>(&value)) {
                if (const std::string* id = (*section)->GetString("id")) {
                    return *id;
                }
            }
        }
        return {};
    }

    PropList layout;
};

// One edit of the layout, the number of servers to build with, and whether construction must then
// fail. The server count matters because some controls are needed only when there is a single
// server.
struct BrokenLayoutCase {
    const char* label;
    std::function<void(LayoutEditor&)> edit;
    int serverCount;
    bool throws;
};

class ImportDialogBrokenLayout : public ImportDialogTest,
                                 public ::testing::WithParamInterface<BrokenLayoutCase> {};

TEST_P(ImportDialogBrokenLayout, AMissingOrMistypedControlRaisesTheInvalidTypeConversionError) {
    const BrokenLayoutCase& c = GetParam();
    LayoutEditor editor(resources);
    c.edit(editor);
    moxui::utility::MemoryResourceManager edited;
    // The resource is stored under an upper-case name while the dialog is asked for
    // "ImportLiveCompDlog", so these tests rely on the lookup matching the two spellings.
    edited.Add("XML", "IMPORTLIVECOMPDLOG", 1033, editor.Bytes());
    tesselui::ServerList all = BuiltInServers();
    // Takes the first servers of the built-in list, so a case may not ask for more than that list
    // holds.
    tesselui::ServerList servers(all.begin(), all.begin() + c.serverCount);

    // Builds the dialog and destroys it again when the lambda returns. The edited resources and
    // the server list are declared outside, so they outlive it.
    auto build = [&] {
        DialogPtr dialog(new Dialog(servers, server, project, selection, nullptr, &edited,
                                    "ImportLiveCompDlog", u"T", &settings, nullptr, true, {}));
    };
    if (!c.throws) {
        EXPECT_NO_THROW(build());
        return;
    }
    try {
        build();
        // Reached only if construction succeeded. The failure is recorded without throwing, so the
        // catch below does not see it. An exception of another type is not caught here and fails
        // the test through googletest.
        ADD_FAILURE() << "no error";
    } catch (const moxcore::utility::Error& error) {
        EXPECT_EQ(error.GetMessage(), u"Invalid type conversion.");
        EXPECT_EQ(error.GetLevel(), 1);
    }
}

// A missing control and a mistyped one are not always treated alike. Without the server row
// construction succeeds, yet a "ServerPopup" of the wrong type raises the error. For the OK button
// both are errors. Dropping "Stat1" is tried with one server and with two, and only the first
// throws, since the labels have to be moved and reworded for a lone server.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ImportDialogBrokenLayout,
    ::testing::Values(
        BrokenLayoutCase{"NoOkButton", [](LayoutEditor& e) { e.Drop("OkButton"); }, 2, true},
        BrokenLayoutCase{"NoCancelButton", [](LayoutEditor& e) { e.Drop("CancelButton"); }, 2,
                         true},
        // A plain view where a text button belongs.
        BrokenLayoutCase{"OkButtonAPlainView",
                         [](LayoutEditor& e) { e.Rebuild("OkButton", u"moxui::ui::UI_SubView"); },
                         2, true},
        BrokenLayoutCase{
            "ServerPopupAPlainView",
            [](LayoutEditor& e) { e.Rebuild("ServerPopup", u"moxui::ui::UI_SubView"); }, 2, true},
        BrokenLayoutCase{"NoServerRow",
                         [](LayoutEditor& e) { e.Drop("ServerPopup").Drop("ServerStatic"); }, 2,
                         false},
        BrokenLayoutCase{"OneServerNoProjectLabel", [](LayoutEditor& e) { e.Drop("Stat1"); }, 1,
                         true},
        BrokenLayoutCase{"OneServerNoSourceLabel", [](LayoutEditor& e) { e.Drop("Stat2"); }, 1,
                         true},
        // The labels are looked up at construction only for a single server.
        BrokenLayoutCase{"TwoServersNoProjectLabel", [](LayoutEditor& e) { e.Drop("Stat1"); }, 2,
                         false}),
    [](const auto& info) { return std::string(info.param.label); });

// The broken layout cases show only that a dialog without the row can be built. Here the result is
// examined: the browser still gets the extensions of both servers, and OK is still disabled, so
// the construction steps that follow the missing popup were carried out.
TEST_F(ImportDialogTest, WithoutTheServerRowTheServersStillBecomeFileTypes) {
    LayoutEditor editor(resources);
    editor.Drop("ServerPopup").Drop("ServerStatic");
    moxui::utility::MemoryResourceManager edited;
    edited.Add("XML", "IMPORTLIVECOMPDLOG", 1033, editor.Bytes());
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog(new Dialog(servers, server, project, selection, nullptr, &edited,
                                "ImportLiveCompDlog", u"T", &settings, nullptr, true, {}));
    EXPECT_EQ(Browser(*dialog).GetFileTypes(), (Texts{u".kinemoproj", u".vireoproj"}));
    EXPECT_FALSE(OkEnabled(*dialog));
}

TEST_F(ImportDialogTest, ABrowserWithoutTrackViewEndsConstructionQuietly) {
    LayoutEditor editor(resources);
    // The browser's node stays in the layout under its id but is built as a plain view, so the
    // dialog has no track view to offer. Unlike a mistyped button or popup, this raises no error.
    editor.Rebuild("ShellView", u"moxui::ui::UI_SubView");
    moxui::utility::MemoryResourceManager edited;
    edited.Add("XML", "IMPORTLIVECOMPDLOG", 1033, editor.Bytes());
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog(new Dialog(servers, server, project, selection, nullptr, &edited,
                                "ImportLiveCompDlog", u"T", &settings, nullptr, true, {}));
    EXPECT_EQ(dialog->GetTesselTrackView(), nullptr);
    // The steps after the browser did not run: the popup has only the layout's entry and OK
    // keeps the state the layout gave it.
    EXPECT_EQ(dialog->GetPopupForID("ServerPopup")->GetItems(), Texts{u"All Servers"});
    EXPECT_TRUE(OkEnabled(*dialog));
    // Cancel still closes, and writes the rectangle.
    backend.SetDriver([](moxui::ui::UI_Dialog& running) {
        moxui::backend::HeadlessDriver(running).ClickNode("CancelButton");
    });
    // The value 2 is the result of a dialog ended with Cancel.
    EXPECT_EQ(dialog->RunModal(), 2);
    EXPECT_TRUE(settings.Has(Dialog::kGeometryKey));
}

}  // namespace
}  // namespace dialogs_test
