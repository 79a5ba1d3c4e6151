// Opening a project into the tree, expanding its containers, and what the link service's
// failures do on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/SourceTreeFixture.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Faults.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace tesselui::testing {
namespace {

using moxcore::filesupport::File;
using tessel::faults::GetCallCount;
using tessel::faults::Inject;
using Strings = std::vector<std::string>;

// A Kinemo project with every kind of item, nested, in a deliberate order.
std::vector<TestItem> MixedProject() {
    return {Bin("Titles", {Source("Title 1"), TestItem{2, "Strange"},
                           Bin("Inner", {Source("Deep")}), Source("Title 2")}),
            Source("Opening"), TestItem{7, "Mystery"}, Source("Logo"), Bin("Empty")};
}

class ProjectTreeTest : public SourceTreeFixture {
protected:
    void ShowMixed() {
        file = projects.Write("Mixed.kinemoproj", MixedProject());
        ClickFileInBrowser(file);
    }
    File file;
};

const Strings kMixedTop = {"Titles", "Opening", "Logo", "Empty"};

TEST_F(ProjectTreeTest, SelectingAProjectShowsItsTopItemsCollapsedInServiceOrder) {
    ShowMixed();

    EXPECT_EQ(Rows(), kMixedTop);
    for (const Entry::Ptr& child : Root()->GetChildren()) {
        EXPECT_EQ(child->GetNodeState(), vell::hierarchyview::kNodeCollapsed);
    }
    EXPECT_EQ(Root()->GetNodeState(), vell::hierarchyview::kNodeExpanded);
    EXPECT_EQ(OpenProjects(), 1u);
    EXPECT_TRUE(backend.GetAlerts().empty());
    File shown;
    EXPECT_TRUE(Root()->GetProjectFile(shown));
    EXPECT_EQ(shown, file);
    // The tree laid itself out once the entries were in.
    EXPECT_EQ(treePane->GetTrackView()->GetContentSize().y, 4 * tree->GetGeometry().GetRowHeight());
}

TEST_F(ProjectTreeTest, ExpandingBuildsEachLevelAndLeavesOutOtherItemTypes) {
    ShowMixed();
    const std::uint64_t fetchesBefore = GetCallCount("Container.GetFirstItem");

    ClickTwisty("Titles");
    EXPECT_EQ(Rows(),
              (Strings{"Titles", "  Title 1", "  Inner", "  Title 2", "Opening", "Logo", "Empty"}));
    ClickTwisty("Titles/Inner");
    EXPECT_EQ(Rows(), (Strings{"Titles", "  Title 1", "  Inner", "    Deep", "  Title 2", "Opening",
                               "Logo", "Empty"}));
    EXPECT_EQ(GetCallCount("Container.GetFirstItem"), fetchesBefore + 2);
    EXPECT_TRUE(backend.GetAlerts().empty());
}

TEST_F(ProjectTreeTest, AnEmptyContainerGetsNoChildrenAndReportsNothing) {
    ShowMixed();
    ClickTwisty("Empty");

    EXPECT_EQ(Rows(), kMixedTop);
    EXPECT_EQ(EntryAt("Empty")->CountChildren(), 0u);
    EXPECT_FALSE(EntryAt("Empty")->CanExpand());
    EXPECT_TRUE(backend.GetAlerts().empty());
}

TEST_F(ProjectTreeTest, EveryBuildOfAContainerAsksTheServiceAgain) {
    ShowMixed();
    Entry* titles = EntryAt("Titles");
    tree->ExpandNode(titles);
    Settle();
    const std::uint64_t fetches = GetCallCount("Container.GetFirstItem");

    titles->ClearChildList();
    EXPECT_EQ(titles->CountChildren(), 0u);
    tree->ExpandNode(titles);
    Settle();

    EXPECT_EQ(GetCallCount("Container.GetFirstItem"), fetches + 1);
    EXPECT_EQ(titles->CountChildren(), 3u);
}

TEST_F(ProjectTreeTest, AProjectWithoutTopContainerShowsNothingButStaysOpen) {
    file = projects.Write("Bare.kinemoproj", {}, false);
    ClickFileInBrowser(file);

    EXPECT_EQ(TopCount(), 0u);
    EXPECT_TRUE(backend.GetAlerts().empty());
    EXPECT_EQ(OpenProjects(), 1u);
    File shown;
    EXPECT_TRUE(Root()->GetProjectFile(shown));
    EXPECT_EQ(shown, file);
}

// A failure while the project is being opened: the tree stays empty, one alert with the
// generic texts, and nothing is left open on the server whichever step failed.
struct OpenFailure {
    const char* operation;
    std::uint64_t nthCall;  // counted from the test's start
    std::size_t leftOpen;
};

class ProjectOpenFailureTest : public ProjectTreeTest,
                               public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(ProjectOpenFailureTest, LeavesAnEmptyTreeOneAlertAndNoProjectOpen) {
    Inject(GetParam().operation, GetParam().nthCall, tessel::errors::kNotAProjectFile);
    ShowMixed();

    EXPECT_EQ(TopCount(), 0u);
    ASSERT_EQ(backend.GetAlerts().size(), 1u);
    EXPECT_EQ(backend.GetAlerts()[0].title, u"Tessel Error");
    EXPECT_EQ(backend.GetAlerts()[0].message, u"An Orvane Tessel error occurred.");
    File shown(u"/untouched");
    EXPECT_FALSE(Root()->GetProjectFile(shown));
    EXPECT_TRUE(shown.IsEmpty());
    EXPECT_EQ(OpenProjects(), GetParam().leftOpen);
    openAfterTree = GetParam().leftOpen;
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, ProjectOpenFailureTest,
    ::testing::Values(
        // The server refuses the file: nothing was opened.
        OpenFailure{"Server.OpenProject", 1, 0},
        // Later steps: the project opened and is closed again.
        OpenFailure{"Project.GetRootItem", 1, 0},
        // The first call is the server lookup's; the second comes after the open.
        OpenFailure{"Server.GetProjectExtensions", 2, 0},
        OpenFailure{"Container.GetFirstItem", 1, 0},
        // Midway through the top container: the entries made so far go too.
        OpenFailure{"Container.GetNextItem", 2, 0}, OpenFailure{"Item.GetName", 3, 0},
        OpenFailure{"Project.GetFile", 1, 0}),
    [](const auto& info) {
        std::string name = info.param.operation;
        std::replace(name.begin(), name.end(), '.', '_');
        return name + "_" + std::to_string(info.param.nthCall);
    });

TEST_F(ProjectTreeTest, AFailingCloseOfAProjectThatCouldNotBeShownIsIgnored) {
    Inject("Project.GetRootItem", 1, tessel::errors::kNotAProjectFile);
    Inject("Server.CloseProject", 1, tessel::errors::kServerUnavailable);
    ShowMixed();

    EXPECT_EQ(TopCount(), 0u);
    EXPECT_EQ(backend.GetAlerts().size(), 1u);
    EXPECT_EQ(GetCallCount("Server.CloseProject"), 1u);
    // The server could not be told; the handle is let go all the same.
    openAfterTree = 1;
}

TEST_F(ProjectTreeTest, AFileNoServerOpensGivesTheAlertAndAnEmptyTree) {
    // Shown by a browser that lists it: the tree does not test the file's kind itself.
    browser->AddFileType(u".txt", false);
    const File text = projects.Folder().Write("notes.txt", "just text");
    ClickFileInBrowser(text);

    EXPECT_EQ(TopCount(), 0u);
    EXPECT_EQ(backend.GetAlerts().size(), 1u);
    EXPECT_EQ(OpenProjects(), 0u);
    File shown;
    EXPECT_FALSE(Root()->GetProjectFile(shown));
}

// A lost server while a container is expanded: the project is closed and opened again and the
// tree rebuilt collapsed, for each form of the code.
class LostServerTest : public ProjectTreeTest,
                       public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(LostServerTest, ReopensTheProjectAndRebuildsTheTreeCollapsed) {
    ShowMixed();
    ClickTwisty("Titles");  // expansion that the reopening drops
    ClickRow("Logo");
    // "Inner" holds one item: the step after it is the first GetNextItem of its expansion.
    Inject("Container.GetNextItem", GetCallCount("Container.GetNextItem") + 1,
           static_cast<std::int32_t>(GetParam()));
    // Held, so that the new entry cannot be given the old one's address.
    const Entry::Ptr before(EntryAt("Titles"));
    const std::size_t checks = treeChecker->ChecksRun();

    ClickTwisty("Titles/Inner");
    // The fixture's checker followed the tree through the rebuild in the middle of the expansion.
    EXPECT_GT(treeChecker->ChecksRun(), checks + kMixedTop.size());

    EXPECT_EQ(Rows(), kMixedTop);
    EXPECT_NE(EntryAt("Titles"), before.get());
    EXPECT_EQ(EntryAt("Titles")->GetNodeState(), vell::hierarchyview::kNodeCollapsed);
    EXPECT_EQ(tree->NumSelectedEntries(), 0u);
    EXPECT_EQ(tree->GetFocusItem(), nullptr);
    EXPECT_EQ(GetCallCount("Server.CloseProject"), 1u);
    EXPECT_EQ(GetCallCount("Server.OpenProject"), 2u);
    EXPECT_EQ(OpenProjects(), 1u);
    EXPECT_TRUE(backend.GetAlerts().empty());
    File shown;
    EXPECT_TRUE(Root()->GetProjectFile(shown));
    EXPECT_EQ(shown, file);
}

INSTANTIATE_TEST_SUITE_P(Codes, LostServerTest,
                         ::testing::Values(0x80042329u, 1722u, 0x800706BAu, 0x12AB06BAu,
                                           0xFFFF06BAu));

TEST_F(ProjectTreeTest, AFailedReopeningShowsTheAlertAndLeavesNothingOpen) {
    ShowMixed();
    Inject("Container.GetFirstItem", GetCallCount("Container.GetFirstItem") + 1,
           tessel::errors::kServerLost);
    Inject("Server.OpenProject", GetCallCount("Server.OpenProject") + 1,
           tessel::errors::kServerUnavailable);

    ClickTwisty("Titles");

    EXPECT_EQ(TopCount(), 0u);
    EXPECT_EQ(backend.GetAlerts().size(), 1u);
    EXPECT_EQ(OpenProjects(), 0u);
}

// Any other code ends the expansion where it failed, silently.
class OtherExpansionErrorTest : public ProjectTreeTest,
                                public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(OtherExpansionErrorTest, KeepsTheEntriesMadeSoFarAndReportsNothing) {
    ShowMixed();
    // The second item of "Titles" is asked for by the first GetNextItem of the expansion;
    // the third by the second.
    Inject("Container.GetNextItem", GetCallCount("Container.GetNextItem") + 2,
           static_cast<std::int32_t>(GetParam()));

    ClickTwisty("Titles");

    EXPECT_EQ(Rows(), (Strings{"Titles", "  Title 1", "Opening", "Logo", "Empty"}));
    EXPECT_TRUE(backend.GetAlerts().empty());
    EXPECT_EQ(GetCallCount("Server.OpenProject"), 1u);
    EXPECT_EQ(OpenProjects(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Codes, OtherExpansionErrorTest,
                         ::testing::Values(0x80042302u, 0x80042328u, 1723u, 0x800706BBu, 0x06B9u,
                                           0x80042305u));

TEST_F(ProjectTreeTest, AFailingCloseIsSwallowedAndLeavesFileAndProject) {
    ShowMixed();
    Inject("Server.CloseProject", 1, tessel::errors::kServerUnavailable);

    browser->DoDeselectAll();

    EXPECT_EQ(TopCount(), 0u);
    EXPECT_TRUE(backend.GetAlerts().empty());
    EXPECT_EQ(OpenProjects(), 1u);
    File shown;
    EXPECT_TRUE(Root()->GetProjectFile(shown));
    EXPECT_EQ(shown, file);
    // The root's destruction closes it at the second try (checked after the test).
}

TEST_F(ProjectTreeTest, AProjectWhoseFileWasRemovedIsNotClosed) {
    ShowMixed();
    std::filesystem::remove(file.GetFSPath());

    browser->DoDeselectAll();

    EXPECT_EQ(TopCount(), 0u);
    EXPECT_EQ(GetCallCount("Server.CloseProject"), 0u);
    File shown;
    EXPECT_FALSE(Root()->GetProjectFile(shown));
    EXPECT_EQ(shown, file);  // kept, as the handle is
    EXPECT_EQ(OpenProjects(), 1u);
    openAfterTree = 1;
}

}  // namespace
}  // namespace tesselui::testing
