// The tree invariant checker: it runs after every change of the tree it is attached to, passes
// a sound tree, and fails the test at the change that breaks a promise.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

#include "support/FakeEntry.h"
#include "support/PresetRootTree.h"
#include "support/TreeInvariantChecker.h"
#include "vell/hierarchyview/TreeControlBase.h"
#include "vell/selection/Manager.h"
#include "vell/trackview/TrackView.h"

namespace {

using testsupport::FakeEntry;
using testsupport::TreeInvariantChecker;
using vell::hierarchyview::kNodeExpanded;

using RootedTree = testsupport::PresetRootTree;

// A selectable node that is no entry of any tree.
class Stranger : public vell::selection::Node {};

class TreeInvariantCheckerTest : public ::testing::Test {
protected:
    TreeInvariantCheckerTest() {
        tree = static_cast<RootedTree*>(
            track.InstallOverlay(std::make_unique<RootedTree>(&track), false));
        checker = std::make_unique<TreeInvariantChecker>(*tree);
        root = new FakeEntry(
            "root",
            FakeEntry::Children({[] { return new FakeEntry("box", FakeEntry::Leaves(3)); }}),
            kNodeExpanded);
        root->allowOutsideExpansion = true;
        tree->nextRoot = root;
        tree->BuildHierarchy();
        track.UpdateLayout();
    }

    FakeEntry& Box() const { return dynamic_cast<FakeEntry&>(*root->GetChildren().front()); }

    vell::trackview::TrackView track;
    RootedTree* tree = nullptr;  // owned by track
    std::unique_ptr<TreeInvariantChecker> checker;
    FakeEntry* root = nullptr;  // owned by the tree
};

TEST_F(TreeInvariantCheckerTest, ChecksASoundTreeAfterEachChangeWithoutAFailure) {
    const std::size_t afterBuild = checker->ChecksRun();
    EXPECT_GE(afterBuild, 4u) << "attached, the root, its child, the layout";
    tree->ExpandNode(&Box());  // three children, then the expansion
    EXPECT_EQ(checker->ChecksRun(), afterBuild + 4);
    tree->DoSelectEntry(Box().GetChildren()[1].get(), false);
    tree->SetFocusItem(Box().GetChildren()[1].get(), false);
    track.UpdateLayout();
    EXPECT_EQ(checker->ChecksRun(), afterBuild + 7) << "selection, focus, layout";
    tree->CollapseNode(&Box());
    root->RemoveAllChildren();
    EXPECT_TRUE(TreeInvariantChecker::Check(*tree));
}

// The report names the change after which the promise was broken.
TEST_F(TreeInvariantCheckerTest, CatchesASelectionOfSomethingOutsideTheTree) {
    Stranger stranger;
    EXPECT_NONFATAL_FAILURE(
        tree->GetSelectionManager()->Select(&stranger),
        "after a selection change of (none): the selection holds an entry outside the tree");
    tree->GetSelectionManager()->DeselectAll();
}

TEST_F(TreeInvariantCheckerTest, CatchesChildrenThatALazyEntryNeverFetched) {
    EXPECT_NONFATAL_FAILURE(Box().AddChild(new FakeEntry("smuggled")),
                            "\"box\" has children it never fetched");
    Box().RemoveAllChildren();
}

TEST_F(TreeInvariantCheckerTest, CatchesAContentSizeThatDoesNotFitTheRows) {
    track.SetContentSize({0.0f, 999.0f});  // as a tree that forgot to lay out would leave it
    EXPECT_NONFATAL_FAILURE(tree->DoSelectEntry(&Box(), false),
                            "no layout pending, yet the content is 999 high for 1 rows");
    track.SetContentSize({0.0f, tree->GetGeometry().GetRowHeight()});
}

TEST_F(TreeInvariantCheckerTest, OutlivesItsTreeAndHearsNothingMore) {
    const std::size_t checks = checker->ChecksRun();
    track.RemoveOverlay(tree).reset();
    tree = nullptr;
    EXPECT_EQ(checker->ChecksRun(), checks);
    EXPECT_EQ(checker->CountBroadcasters(), 0u);
}

}  // namespace
