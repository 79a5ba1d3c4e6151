// The server popup's choice is kept in the settings by the server's name and chosen again by
// the next dialog while that server is in its list; otherwise the dialog opens on all servers.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "moxcore/filesupport/File.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/controls/UI_Popup.h"
#include "support/ImportDialogFixture.h"
#include "tessel/BuiltInServers.h"

namespace dialogs_test {
namespace {

using Texts = std::vector<std::u16string>;
using moxcore::proplist::PropList;

constexpr const char* kKey = tesselui::TesselImportDialog::kServerFilterKey;
// Both types in the order of the server list, Kinemo's before Vireo's. The comparisons are on
// whole vectors, so a change of order fails them just as a missing type does.
const Texts kAllTypes = {u".kinemoproj", u".vireoproj"};

class ServerFilterTest : public ImportDialogTest {
protected:
    // Reads the popup's value, which is the position of the chosen entry: 0 stands for all servers
    // and n for the server at index n - 1 of the list.
    std::int32_t PopupValue(Dialog& dialog) {
        return dialog.GetPopupForID("ServerPopup")->GetValue();
    }
    // The file names the browser lists in its one folder.
    Texts BrowserFiles(Dialog& dialog) {
        Texts names;
        for (const std::u16string& row : ShownRows(Browser(dialog))) {
            // Rows under the folder begin with two spaces and the folder's own row does not, so
            // the test skips the folder. "  Edit.vireoproj" passes and is cut to "Edit.vireoproj".
            // A collapsed folder gives an empty result.
            if (row.starts_with(u"  ")) {
                names.push_back(row.substr(2));
            }
        }
        return names;
    }
    // A dialog in which the person picks popup entry `entry` (none for -1) and cancels, then
    // the entry point's SaveSettings.
    void ChooseAndClose(tesselui::ServerList& list, std::int32_t entry) {
        // The dialog is built on the fixture's settings, so what it saves here is what the test's
        // next dialog reads. Cancel is enough to close it, because saving is a separate call made
        // after the run has ended.
        DialogPtr dialog = MakeDialog(list);
        Run(*dialog, [&](ImportDialogPerson& p) {
            if (entry >= 0) {
                p.driver.PickPopupEntry("ServerPopup", entry);
            }
            p.driver.ClickNode("CancelButton");
        });
        dialog->SaveSettings();
    }
    // Waits up to 30 seconds for the backend's queued tasks to finish. A failed ASSERT leaves only
    // this function, so the calling test goes on with its own checks after the failure is
    // recorded.
    void Settle() {
        ASSERT_TRUE(backend.GetTaskQueue()->WaitForIdle(moxui::backend::TaskQueue::Clock::now() +
                                                        std::chrono::seconds(30)));
    }

    tesselui::ServerList servers = BuiltInServers();
};

TEST_F(ServerFilterTest, TheChosenServerIsSavedByNameAndChosenAgainNextTime) {
    // Entry 2 is servers.at(1), as entry 0 is taken by all servers; hence the name Vireo below.
    ChooseAndClose(servers, 2);
    // Has to be an ASSERT: the next line dereferences the pointer, which is null when the key
    // holds no such string.
    ASSERT_NE(settings.GetUString(kKey), nullptr);
    EXPECT_EQ(*settings.GetUString(kKey), u"Vireo");

    DialogPtr next = MakeDialog(servers);
    // Checked before Run, so the saved choice must already be in force once the dialog is
    // constructed.
    EXPECT_EQ(PopupValue(*next), 2);
    EXPECT_EQ(Browser(*next).GetFileTypes(), Texts{u".vireoproj"});
    Run(*next, [&](ImportDialogPerson& p) {
        // The files count as shown rows only after their folder is expanded. Notes.txt is in that
        // folder too, and both exact lists below also prove that it stays out.
        p.browser.Expand({p.folderRow});
        EXPECT_EQ(BrowserFiles(*next), Texts{u"Edit.vireoproj"});
        // Back to all servers by hand: every type again, and that choice is what is kept.
        p.driver.PickPopupEntry("ServerPopup", 0);
        EXPECT_EQ(BrowserFiles(*next), (Texts{u"Edit.vireoproj", u"Trailer.kinemoproj"}));
        p.driver.ClickNode("CancelButton");
    });
    next->SaveSettings();
    EXPECT_FALSE(settings.Has(kKey)) << "all servers is the default, kept as no value";
    EXPECT_EQ(PopupValue(*MakeDialog(servers)), 0);
}

TEST_F(ServerFilterTest, TheChoiceFollowsTheServerWhereverItStandsInTheList) {
    ChooseAndClose(servers, 1);  // Kinemo, first in the list
    // Kinemo was saved from entry 1 and now stands at index 1, which is entry 2. Had the position
    // been saved instead of the name, entry 1 would come back and show Vireo's type.
    tesselui::ServerList reversed = {servers.at(1), servers.at(0)};
    DialogPtr next = MakeDialog(reversed);
    EXPECT_EQ(PopupValue(*next), 2);
    EXPECT_EQ(Browser(*next).GetFileTypes(), Texts{u".kinemoproj"});
}

TEST_F(ServerFilterTest, AServerNoLongerInTheListGivesAllServers) {
    settings.SetUString(kKey, u"Gone");
    DialogPtr dialog = MakeDialog(servers);
    EXPECT_EQ(PopupValue(*dialog), 0);
    EXPECT_EQ(Browser(*dialog).GetFileTypes(), kAllTypes);
}

// One unusable value for the key: `write` puts it into the settings, and `label` becomes the end
// of the test's name, so labels must be unique and free of spaces and punctuation.
struct WrongValueCase {
    const char* label;
    std::function<void(PropList&)> write;
};

class ServerFilterWrongValue : public ServerFilterTest,
                               public ::testing::WithParamInterface<WrongValueCase> {};

TEST_P(ServerFilterWrongValue, GivesAllServersAndIsReplacedOnSave) {
    // Must come before MakeDialog, since the popup is checked without running the dialog and so
    // reflects what construction read.
    GetParam().write(settings);
    DialogPtr dialog = MakeDialog(servers);
    EXPECT_EQ(PopupValue(*dialog), 0);
    EXPECT_EQ(Browser(*dialog).GetFileTypes(), kAllTypes);
    Run(*dialog, [&](ImportDialogPerson& p) {
        p.driver.PickPopupEntry("ServerPopup", 1);
        p.driver.ClickNode("CancelButton");
    });
    dialog->SaveSettings();
    // A non-null result shows that the save replaced the value's type as well as its content, for
    // example a number by a UTF-16 string.
    ASSERT_NE(settings.GetUString(kKey), nullptr);
    EXPECT_EQ(*settings.GetUString(kKey), u"Kinemo");
}

// Several values would select Vireo if they were read loosely: the number 2 is its popup position,
// the byte string, the array and the list contain its name, and "vireo" differs only in case. A
// result of entry 0 therefore shows that only an exact UTF-16 name counts.
INSTANTIATE_TEST_SUITE_P(
    Values, ServerFilterWrongValue,
    ::testing::Values(
        WrongValueCase{"Number", [](PropList& s) { s.SetInt32(kKey, 2); }},
        WrongValueCase{"ByteString", [](PropList& s) { s.SetString(kKey, "Vireo"); }},
        WrongValueCase{"Array", [](PropList& s) { s.SetUStringArray(kKey, {u"Vireo"}); }},
        WrongValueCase{"List", [](PropList& s) { s.SetList(kKey).SetUString("name", u"Vireo"); }},
        WrongValueCase{"EmptyName", [](PropList& s) { s.SetUString(kKey, u""); }},
        WrongValueCase{"OtherCase", [](PropList& s) { s.SetUString(kKey, u"vireo"); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ServerFilterTest, TheRestoredFilterAppliesBeforeTheBrowserRestoresItsSelection) {
    // Trailer picked while all servers showed, then Vireo chosen: Trailer no longer shows, so
    // nothing is selected and no project opens when the dialog comes back.
    DialogPtr first = MakeDialog(servers);
    // The order matters: Trailer can be clicked only while its type is listed, so the pick has to
    // precede the switch to Vireo.
    Run(*first, [&](ImportDialogPerson& p) {
        p.PickProject(u"Trailer.kinemoproj");
        p.driver.PickPopupEntry("ServerPopup", 2);
        p.driver.ClickNode("CancelButton");
    });
    first->SaveSettings();
    DialogPtr next = MakeDialog(servers);
    // The checks below are for things that did not happen. Without waiting for the queue they
    // could pass merely because a project was still being opened.
    Settle();
    EXPECT_EQ(PopupValue(*next), 2);
    EXPECT_TRUE(Browser(*next).SelectedFiles().empty());
    EXPECT_TRUE(ShownRows(*next->GetTesselTrackView()).empty());
    EXPECT_TRUE(backend.GetAlerts().empty());
}

TEST_F(ServerFilterTest, WithoutSettingsNothingIsReadOrWritten) {
    // The key is set in the fixture's settings, but the dialog is given nullptr. Reading them
    // anyway would show entry 2, and writing them would leave Kinemo after the pick of entry 1.
    settings.SetUString(kKey, u"Vireo");
    DialogPtr dialog = MakeDialog(servers, nullptr);
    EXPECT_EQ(PopupValue(*dialog), 0);
    Run(*dialog, [&](ImportDialogPerson& p) {
        p.driver.PickPopupEntry("ServerPopup", 1);
        p.driver.ClickNode("CancelButton");
    });
    dialog->SaveSettings();
    EXPECT_EQ(*settings.GetUString(kKey), u"Vireo");
}

TEST_F(ServerFilterTest, DialogsWithoutAShownPopupLeaveTheSavedChoiceAlone) {
    settings.SetUString(kKey, u"Vireo");
    // The one server is the saved one, so the name does match the list, yet the popup's value
    // stays 0. Saving that 0 as a choice of all servers would remove the key.
    tesselui::ServerList vireo = {servers.at(1)};
    {
        SCOPED_TRACE("one server: the popup is hidden");
        DialogPtr single = MakeDialog(vireo);
        EXPECT_FALSE(single->GetNodeForID("ServerPopup")->UI_IsVisible());
        EXPECT_EQ(PopupValue(*single), 0);
        single->SaveSettings();
        EXPECT_EQ(*settings.GetUString(kKey), u"Vireo");
    }
    {
        SCOPED_TRACE("the select dialog has no popup");
        // This dialog is handed the same settings, so its save could reach the key.
        DialogPtr select = MakeSelectDialog(vireo, FilePath("Edit.vireoproj"));
        Settle();
        select->SaveSettings();
        EXPECT_EQ(*settings.GetUString(kKey), u"Vireo");
    }
    // A full dialog afterwards still finds Vireo at entry 2, so the value is usable and not just
    // present.
    EXPECT_EQ(PopupValue(*MakeDialog(servers)), 2);
}

}  // namespace
}  // namespace dialogs_test
