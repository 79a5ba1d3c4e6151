// The root following the file browser's selection.
#include <gtest/gtest.h>

#include "support/SourceTreeFixture.h"
#include "tessel/Faults.h"
#include "vell/selection/Manager.h"
#include "vell/selection/SelectionChangeMessage.h"
#include "vell/sharedui/UIShellFileNode.h"
#include "vell/sharedui/UIShellFolderNode.h"

namespace tesselui::testing {
namespace {

using moxcore::filesupport::File;
using tessel::faults::GetCallCount;
using Strings = std::vector<std::string>;

class FollowingBrowserTest : public SourceTreeFixture {
protected:
    FollowingBrowserTest() {
        first = projects.Write("First.kinemoproj", {Bin("Reel", {Source("Shot")}), Source("Cut")});
        second = projects.Write("Second.vireoproj", {Source("Sequence A"), Source("Sequence B")});
    }

    File Shown() const {
        File shown;
        Root()->GetProjectFile(shown);
        return shown;
    }
    vell::sharedui::UIShellFileNode* NodeOf(const File& file) {
        vell::sharedui::UIShellFileNode* node = browser->RevealFile(file);
        EXPECT_NE(node, nullptr);
        return node;
    }
    vell::selection::Manager& BrowserSelection() { return *browser->GetSelectionManager(); }

    File first;
    File second;
};

TEST_F(FollowingBrowserTest, EachSelectedFileReplacesTheShownProject) {
    ClickFileInBrowser(first);
    EXPECT_EQ(Rows(), (Strings{"Reel", "Cut"}));
    EXPECT_EQ(Shown(), first);

    ClickFileInBrowser(second);
    EXPECT_EQ(Rows(), (Strings{"Sequence A", "Sequence B"}));
    EXPECT_EQ(Shown(), second);
    EXPECT_EQ(OpenProjects(), 1u);
    EXPECT_EQ(GetCallCount("Server.CloseProject"), 1u);
    EXPECT_TRUE(backend.GetAlerts().empty());
}

TEST_F(FollowingBrowserTest, AnEmptySelectionEmptiesTheTreeAndClosesTheProject) {
    ClickFileInBrowser(first);
    ClickTwisty("Reel");
    ClickRow("Reel/Shot");
    ASSERT_EQ(tree->NumSelectedEntries(), 1u);

    // A click on empty space in the browser clears its selection.
    driver->Click({kPaneWidth / 2, kPaneHeight - 5});
    ASSERT_TRUE(BrowserSelection().IsEmpty());

    EXPECT_EQ(TopCount(), 0u);
    EXPECT_EQ(tree->NumSelectedEntries(), 0u);
    EXPECT_EQ(OpenProjects(), 0u);
    EXPECT_TRUE(Shown().IsEmpty());
    EXPECT_TRUE(backend.GetAlerts().empty());
    // Laid out again although nothing was opened.
    EXPECT_EQ(treePane->GetTrackView()->GetContentSize().y, 0.0f);
}

TEST_F(FollowingBrowserTest, SelectingTheShownProjectAgainReopensItAndDropsTheExpansion) {
    ClickFileInBrowser(first);
    ClickTwisty("Reel");
    ASSERT_EQ(Rows(), (Strings{"Reel", "  Shot", "Cut"}));

    // The browser's manager tells of the same selected file once more.
    vell::selection::Node* node = NodeOf(first);
    Root()->ListenToMessage(vell::selection::SelectionChangeMessage(BrowserSelection(), {node}));
    Settle();

    EXPECT_EQ(Rows(), (Strings{"Reel", "Cut"}));
    EXPECT_EQ(GetCallCount("Server.CloseProject"), 1u);
    EXPECT_EQ(GetCallCount("Server.OpenProject"), 2u);
    EXPECT_EQ(OpenProjects(), 1u);
}

// Which node of a selection change is opened: the first listed that is a file node and still
// selected in the browser's manager.
struct MessageCase {
    const char* label;
    std::vector<const char*> selectedBefore;  // "first", "second", "folder"
    std::vector<const char*> selectedAfter;
    const char* expectShown;  // null: nothing shown
};

class SelectionMessageTest : public FollowingBrowserTest,
                             public ::testing::WithParamInterface<MessageCase> {
protected:
    std::vector<vell::selection::Node*> Nodes(const std::vector<const char*>& names) {
        std::vector<vell::selection::Node*> nodes;
        for (const std::string name : names) {
            if (name == "folder") {
                nodes.push_back(
                    browser->RevealFolder(moxcore::filesupport::Dir(projects.Folder().Path())));
            } else {
                nodes.push_back(NodeOf(name == "first" ? first : second));
            }
        }
        return nodes;
    }
};

TEST_P(SelectionMessageTest, OpensTheFirstListedFileNodeStillSelected) {
    BrowserSelection().SetSelection(Nodes(GetParam().selectedBefore));
    BrowserSelection().SetSelection(Nodes(GetParam().selectedAfter));
    Settle();

    if (GetParam().expectShown == nullptr) {
        EXPECT_EQ(TopCount(), 0u);
        EXPECT_EQ(OpenProjects(), 0u);
    } else {
        EXPECT_EQ(Shown(), std::string(GetParam().expectShown) == "first" ? first : second);
        EXPECT_EQ(OpenProjects(), 1u);
    }
    EXPECT_TRUE(backend.GetAlerts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionMessageTest,
    ::testing::Values(
        // Joined nodes are listed in the order given.
        MessageCase{"TwoFiles", {}, {"second", "first"}, "second"},
        // "first" is listed first, as it left the selection, but is no longer selected.
        MessageCase{"LeftNodeSkipped", {"first"}, {"second"}, "second"},
        MessageCase{"FolderSkipped", {}, {"folder", "first"}, "first"},
        MessageCase{"OnlyAFolder", {"first"}, {"folder"}, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FollowingBrowserTest, ARebuiltTreeFollowsTheBrowserWithItsNewRootOnly) {
    ClickFileInBrowser(first);
    ASSERT_EQ(OpenProjects(), 1u);
    Entry::Ptr oldRoot = tree->GetRootEntry();

    tree->BuildHierarchy();
    EXPECT_NE(tree->GetRootEntry(), oldRoot);
    EXPECT_EQ(TopCount(), 0u);
    // The old root closes its project when its last reference goes, here the test's.
    EXPECT_EQ(OpenProjects(), 1u);
    oldRoot.reset();
    EXPECT_EQ(OpenProjects(), 0u);

    ClickFileInBrowser(second);
    EXPECT_EQ(Shown(), second);
    EXPECT_EQ(OpenProjects(), 1u);
    EXPECT_EQ(GetCallCount("Server.OpenProject"), 2u);
}

TEST_F(FollowingBrowserTest, ADestroyedTreeNoLongerListens) {
    ClickFileInBrowser(first);
    DestroyTree();
    EXPECT_EQ(OpenProjects(), 0u);

    ClickFileInBrowser(second);
    EXPECT_EQ(OpenProjects(), 0u);
    EXPECT_EQ(GetCallCount("Server.OpenProject"), 1u);
}

// Walking the browser with the keys: a file opens only once the keys rest there.
class KeyboardWalkTest : public FollowingBrowserTest {
protected:
    KeyboardWalkTest() {
        ClickFileInBrowser(first);
        driver->SetWaitsForIdle(false);  // keys at a typist's pace, nothing settles between
    }
    void Walk(moxui::ui::Key key) { driver->Key(key); }
    // The person stops: the loop runs until nothing is pending, the rest's timer included.
    void Rest() {
        driver->SetWaitsForIdle(true);
        Settle();
        driver->SetWaitsForIdle(false);
    }
};

TEST_F(KeyboardWalkTest, TheTreeEmptiesAtOnceAndTheFileOpensWhenTheKeysRest) {
    ASSERT_EQ(Shown(), first);
    Walk(moxui::ui::Key::kDown);
    EXPECT_TRUE(Rows().empty()) << "never another project than the one selected";
    EXPECT_EQ(OpenProjects(), 0u);
    EXPECT_TRUE(Root()->IsLoading()) << "a driver that waits for idle waits for the rest too";
    EXPECT_FALSE(Root()->IsOpening());
    EXPECT_EQ(GetCallCount("Server.OpenProject"), 1u) << "only the click's";

    Rest();
    EXPECT_EQ(Shown(), second);
    EXPECT_EQ(Rows(), (Strings{"Sequence A", "Sequence B"}));
    EXPECT_EQ(GetCallCount("Server.OpenProject"), 2u);
    EXPECT_FALSE(Root()->IsLoading());
}

TEST_F(KeyboardWalkTest, OnlyTheFileTheWalkEndsOnOpens) {
    Walk(moxui::ui::Key::kDown);
    Walk(moxui::ui::Key::kUp);
    Walk(moxui::ui::Key::kDown);
    Walk(moxui::ui::Key::kUp);
    Rest();
    EXPECT_EQ(Shown(), first);
    EXPECT_EQ(GetCallCount("Server.OpenProject"), 2u) << "the click's and the rest's";
    EXPECT_EQ(OpenProjects(), 1u);
}

TEST_F(KeyboardWalkTest, AClickOrAbandoningTheTreeDropsTheWaitingOpen) {
    Walk(moxui::ui::Key::kDown);
    ClickFileInBrowser(first);  // a click opens at once and the walk's file never does
    EXPECT_TRUE(Root()->IsOpening());
    Rest();
    EXPECT_EQ(Shown(), first);
    EXPECT_EQ(GetCallCount("Server.OpenProject"), 2u);

    Walk(moxui::ui::Key::kDown);
    tree->AbandonPendingWork();  // the dialog closes
    EXPECT_FALSE(Root()->IsLoading());
    Rest();
    EXPECT_EQ(GetCallCount("Server.OpenProject"), 2u);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(OpenProjects(), 0u);
}

}  // namespace
}  // namespace tesselui::testing
