// What each kind of entry answers the framework: texts, images, expansion, directory, tag.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "browser/ContainerNode.h"
#include "browser/ItemNode.h"
#include "support/SourceTreeFixture.h"
#include "tessel/Container.h"
#include "tessel/Faults.h"
#include "tessel/Item.h"
#include "vell/sharedui/ImageFolderIcon.h"
#include "vell/utility/PictorImageResourceCache.h"
#include "vell/utility/ResourceManager.h"

namespace tesselui::testing {
namespace {

using vell::hierarchyview::kNodeCollapsed;

// Each test starts with Entries.kinemoproj open in the tree, holding the empty bin "Folder" first
// and the source "Clip" second; ItemWith relies on that order.
class EntriesTest : public SourceTreeFixture {
protected:
    EntriesTest() {
        // Both written before the browser reads the folder, which it does once.
        sequences =
            projects.Write("Seq.vireoproj", {Source("Sequence"), Bin("Edits", {Source("Nested")})});
        // The write is an argument of the click, so it is done before the click reaches the
        // browser and both projects are on disk by then.
        ClickFileInBrowser(projects.Write("Entries.kinemoproj", {Bin("Folder"), Source("Clip")}));
    }
    // Left unopened by the constructor; a test that needs a second project clicks it, which
    // replaces the one shown.
    moxcore::filesupport::File sequences;

    // An item entry for "Clip" made with the given extension list.
    boost::intrusive_ptr<ItemNode> ItemWith(const ProjectExtensions& extensions) {
        // A handle of its own, separate from the one the tree holds on the same project.
        tessel::Project project = servers[0].first.OpenProject(
            moxcore::filesupport::File(projects.Folder().Path() / "Entries.kinemoproj"));
        tessel::Item rootItem = project.GetRootItem();
        tessel::Container top(rootItem);
        // Steps past "Folder", the first item, to "Clip".
        tessel::Item clip = top.GetNextItem(top.GetFirstItem());
        boost::intrusive_ptr<ItemNode> node(new ItemNode(kNodeCollapsed, nullptr,
                                                         tree->GetSelJunction(), tree,
                                                         tree->GetTrackView(), clip, extensions));
        // Closed before the node is returned, so the caller's entry outlives the handle it was
        // built from. Left open, it would keep OpenProjects() above zero after DestroyTree().
        servers[0].first.CloseProject(project);
        return node;
    }

    // Looks the image up by name in the shared cache, so tests can compare the result with an
    // entry's image by pointer.
    static ViewNodeBase::ImagePtr Image(const char* name) {
        return vell::utility::GetPictorImageCache().GetImage(
            vell::utility::GetResourceManager(), nullptr, name, vell::utility::kRawImageFileType);
    }
};

TEST_F(EntriesTest, TextsIgnoreTheColumnAndTheRootLeavesTheOutputAlone) {
    for (const std::uint32_t column : {0u, 1u, 7u, std::numeric_limits<std::uint32_t>::max()}) {
        // Filled afresh for each column, as the later calls overwrite it. The marker tells an
        // output left alone from one that was cleared, and shows that "Folder" replaces the text
        // and doesn't append to it.
        std::u16string text = u"kept";
        Root()->GetNodeText(column, text);
        EXPECT_EQ(text, u"kept");
        EntryAt("Folder")->GetNodeText(column, text);
        EXPECT_EQ(text, u"Folder");
        EntryAt("Clip")->GetNodeText(column, text);
        EXPECT_EQ(text, u"Clip");
    }
}

// An entry asks the item for its name and guid once (counted calls, which a fault may fail) and
// answers from the server's list from then on, even once its project is closed: nothing is
// asked again when the row is drawn or the selection read.
TEST_F(EntriesTest, AnEntryAsksOnceAndKeepsItsNameAndGuidAfterItsProjectCloses) {
    // Taken after the fixture has opened the project, so the tree's own calls are already in the
    // count and only those of ItemWith add to it.
    const std::uint64_t names = tessel::faults::GetCallCount("Item.GetName");
    const std::uint64_t guids = tessel::faults::GetCallCount("Item.GetGuid");
    const boost::intrusive_ptr<ItemNode> clip = ItemWith(nullptr);  // closes its handle
    EXPECT_EQ(tessel::faults::GetCallCount("Item.GetName"), names + 1);
    EXPECT_EQ(tessel::faults::GetCallCount("Item.GetGuid"), guids + 1);
    DestroyTree();  // and the tree's: the server lets the project go
    // With a project still open, the answers below could come from a live item and would prove
    // nothing.
    ASSERT_EQ(OpenProjects(), 0u);
    for (int drawn = 0; drawn < 2; ++drawn) {
        std::u16string text;
        clip->GetNodeText(0, text);
        EXPECT_EQ(text, u"Clip");
        EXPECT_EQ(clip->GetGuid(), projects.GuidOf("Clip"));
        ASSERT_NE(clip->GetItemGuid(), nullptr);
        EXPECT_EQ(*clip->GetItemGuid(), projects.GuidOf("Clip"));
    }
    // Still one more than at the start, although the loop has read the name twice and the guid six
    // times.
    EXPECT_EQ(tessel::faults::GetCallCount("Item.GetName"), names + 1);
    EXPECT_EQ(tessel::faults::GetCallCount("Item.GetGuid"), guids + 1);
}

// One extension list given to an entry, and the resource name of the image it must then show.
struct ImageCase {
    std::vector<std::u16string> extensions;
    const char* image;
};

class ItemImageTest : public EntriesTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ItemImageTest, TheSequenceImageGoesWithAnExactVireoExtension) {
    const ViewNodeBase::ImagePtr expected = Image(GetParam().image);
    // Without this, a missing resource would match an entry that has no image.
    ASSERT_NE(expected, nullptr);
    // Never null, even for the case with no extensions; the null list has its own test below.
    const auto extensions =
        std::make_shared<const std::vector<std::u16string>>(GetParam().extensions);
    EXPECT_EQ(ItemWith(extensions)->GetNodeImage(), expected);
}

TEST_F(EntriesTest, AnItemWithoutAnExtensionListShowsTheCompositionImage) {
    EXPECT_EQ(ItemWith(nullptr)->GetNodeImage(), Image("UIShell_KinemoComp"));
}

// A match in second place counts: {".kinemoproj", ".vireoproj"} gives the sequence image. Other
// case, a missing dot, a trailing space or an empty list all give the composition image.
INSTANTIATE_TEST_SUITE_P(Extensions, ItemImageTest,
                         ::testing::Values(ImageCase{{u".vireoproj"}, "UIShell_VireoSeq"},
                                           ImageCase{{u".kinemoproj", u".vireoproj"},
                                                     "UIShell_VireoSeq"},
                                           ImageCase{{u".kinemoproj"}, "UIShell_KinemoComp"},
                                           ImageCase{{u".VIREOPROJ"}, "UIShell_KinemoComp"},
                                           ImageCase{{u"vireoproj"}, "UIShell_KinemoComp"},
                                           ImageCase{{u".vireoproj "}, "UIShell_KinemoComp"},
                                           ImageCase{{}, "UIShell_KinemoComp"}));

TEST_F(EntriesTest, ProjectImagesFollowTheServerThatOpenedIt) {
    EXPECT_EQ(EntryAt("Clip")->GetNodeImage(), Image("UIShell_KinemoComp"));
    const auto folder = vell::sharedui::ImageFolderIcon(treePane.get(), {});
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(EntryAt("Folder")->GetNodeImage(), folder);
    EXPECT_EQ(Root()->GetNodeImage(), nullptr);

    // Same tree, other project: the entries are now built with the extensions of the server that
    // opened this one.
    ClickFileInBrowser(sequences);
    EXPECT_EQ(EntryAt("Sequence")->GetNodeImage(), Image("UIShell_VireoSeq"));
    // A container hands the project's list on to the entries it builds.
    ClickTwisty("Edits");
    // "Nested" has an entry only once its container has been expanded.
    EXPECT_EQ(EntryAt("Edits/Nested")->GetNodeImage(), Image("UIShell_VireoSeq"));
    // If both names gave the same image, the comparisons in the image tests could not tell the two
    // kinds apart.
    EXPECT_NE(Image("UIShell_VireoSeq"), Image("UIShell_KinemoComp"));
}

// "Folder" is written without children and still answers yes to both questions, as nothing has
// expanded it here. The tree's own answer for the source must agree with the entry's.
TEST_F(EntriesTest, SourcesNeverExpandAndContainersMayUntilFetched) {
    Entry* clip = EntryAt("Clip");
    EXPECT_FALSE(clip->CanExpand());
    EXPECT_FALSE(clip->CanCollapse());
    EXPECT_FALSE(tree->CanExpandNode(clip));
    EXPECT_TRUE(EntryAt("Folder")->CanExpand());
    EXPECT_TRUE(EntryAt("Folder")->CanCollapse());
}

TEST_F(EntriesTest, NoDirectoryAndOneSharedEmptyTag) {
    // Held by reference, as its address is what the loop compares.
    const std::string& tag = Root()->GetNodeTag();
    EXPECT_TRUE(tag.empty());
    // The cast gives the braced list a single element type, which the loop needs to deduce it.
    for (const Entry* shown : {static_cast<Entry*>(Root()), EntryAt("Folder"), EntryAt("Clip")}) {
        const auto* entry = dynamic_cast<const tesselui::ViewNodeBase*>(shown);
        ASSERT_NE(entry, nullptr);
        // Compares addresses, since separate empty strings would also be equal by value.
        EXPECT_EQ(&entry->GetNodeTag(), &tag);
        EXPECT_TRUE(entry->GetNodeDirectory().GetPath().empty());
    }
}

TEST_F(EntriesTest, EntriesAreSelectableButOnlySourcesCountAsSources) {
    ClickRow("Folder");
    // Control adds the row to the selection; a plain click would leave only "Clip" selected.
    ClickRow("Clip", moxui::ui::Modifiers{moxui::ui::kModControl});
    EXPECT_EQ(tree->NumSelectedEntries(), 2u);
    // "Folder" was clicked first and also stands first in the tree, so it is at index 0 and "Clip"
    // at index 1 by either order.
    EXPECT_FALSE(tree->IsSourceNode(tree->SelectedEntries()[0]));
    EXPECT_TRUE(tree->IsSourceNode(tree->SelectedEntries()[1]));
}

}  // namespace
}  // namespace tesselui::testing
