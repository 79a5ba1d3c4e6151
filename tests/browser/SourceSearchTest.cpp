// The source tree's search: what it shows, what clearing puts back, how the selection is kept,
// and what the link service's failures do to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/SourceFilter.h"
#include "browser/ViewNodeBase.h"
#include "moxcore/utility/UnicodeString.h"
#include "support/SourceTreeFixture.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Faults.h"
#include "tessel/Project.h"

namespace tesselui::testing {
namespace {

using moxcore::filesupport::File;
using moxcore::utility::TextRange;
using tessel::faults::GetCallCount;
using tessel::faults::Inject;
using Strings = std::vector<std::string>;

std::vector<TestItem> NestedProject() {
    return {Bin("Titles", {Source("Title 1"), TestItem{2, "Strange title"},
                           Bin("Inner", {Source("Deep Über")}), Source("Title 2")}),
            Source("Opening"), TestItem{7, "Mystery"}, Source("Logo"), Bin("Empty")};
}

const Strings kTop = {"Titles", "Opening", "Logo", "Empty"};

class SourceSearchTest : public SourceTreeFixture {
protected:
    void Show(const std::vector<TestItem>& items = NestedProject()) {
        file = projects.Write("Nested.kinemoproj", items);
        ClickFileInBrowser(file);
    }
    void Search(const std::u16string& text) {
        tree->SetSearchText(text);
        Settle();
    }
    bool Matched(const std::string& path) const { return tree->IsSearchMatch(EntryAt(path)); }
    Strings SelectedNames() const {
        Strings names;
        for (Entry* entry : tree->SelectedEntries()) {
            std::u16string name;
            entry->GetNodeText(0, name);
            names.push_back(moxcore::utility::UTF16to8(name));
        }
        return names;
    }
    File file;
};

TEST_F(SourceSearchTest, ShowsTheMatchesUnderTheirContainersExpanded) {
    Show();
    const std::uint64_t listings = GetCallCount("Container.GetFirstItem");
    Search(u"uber");

    // Found inside containers never expanded, without listing them.
    EXPECT_EQ(Rows(), (Strings{"Titles", "  Inner", "    Deep Über"}));
    EXPECT_EQ(GetCallCount("Container.GetFirstItem"), listings);
    EXPECT_TRUE(EntryAt("Titles")->IsExpanded());
    EXPECT_TRUE(EntryAt("Titles/Inner")->IsExpanded());
    EXPECT_FALSE(Matched("Titles"));
    EXPECT_FALSE(Matched("Titles/Inner"));
    EXPECT_TRUE(Matched("Titles/Inner/Deep Über"));
    EXPECT_EQ(tree->GetSearchSourcesFound(), 1u);
    EXPECT_FALSE(tree->IsSearching());
    EXPECT_EQ(tree->GetSearchText(), u"uber");
}

TEST_F(SourceSearchTest, MatchesSourcesAndContainersButNeverOtherItems) {
    Show();
    struct Case {
        std::u16string text;
        Strings rows;
        std::size_t sources;
    } cases[] = {
        {u"TITLE", {"Titles", "  Title 1", "  Title 2"}, 2},  // Titles matches, not only holds
        {u"e",
         {"Titles", "  Title 1", "  Inner", "    Deep Über", "  Title 2", "Opening", "Empty"},
         4},
        {u"mystery", {}, 0},
        {u"strange", {}, 0},
        {u"in", {"Titles", "  Inner", "Opening"}, 1},
    };
    for (const Case& c : cases) {
        Search(c.text);
        EXPECT_EQ(Rows(), c.rows) << moxcore::utility::UTF16to8(c.text);
        EXPECT_EQ(tree->GetSearchSourcesFound(), c.sources) << moxcore::utility::UTF16to8(c.text);
    }
}

TEST_F(SourceSearchTest, EachMatchedRowMarksWhereTheTextIs) {
    Show();
    Search(u"ti");
    auto marks = [&](const std::string& path) {
        return static_cast<const ViewNodeBase*>(EntryAt(path))->GetNodeTextMarks();
    };
    EXPECT_EQ(marks("Titles"), (std::vector<TextRange>{{0, 2}}));
    EXPECT_EQ(marks("Titles/Title 1"), (std::vector<TextRange>{{0, 2}}));
    Search(u"UBER");
    EXPECT_EQ(marks("Titles/Inner/Deep Über"), (std::vector<TextRange>{{5, 4}}));
    EXPECT_TRUE(marks("Titles/Inner").empty());  // shown only on the way
}

TEST_F(SourceSearchTest, ClearingPutsBackTheExpansionSelectionAndFocus) {
    Show();
    ClickTwisty("Titles");
    ClickTwisty("Titles/Inner");
    ClickTwisty("Titles/Inner");  // collapsed again: its children stay built
    ClickRow("Titles/Title 2");
    const Strings before = Rows();
    Entry* focused = tree->GetFocusItem();

    Search(u"opening");
    EXPECT_EQ(Rows(), (Strings{"Opening"}));
    EXPECT_TRUE(SelectedNames().empty());  // Title 2 does not show, so it is not selected
    Search(u"");

    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(SelectedNames(), (Strings{"Title 2"}));
    EXPECT_EQ(tree->GetFocusItem(), focused);
    EXPECT_FALSE(EntryAt("Titles/Inner")->IsExpanded());
    EXPECT_EQ(EntryAt("Titles/Inner")->CountChildren(), 1u);
    EXPECT_EQ(tree->GetSearchText(), u"");
}

TEST_F(SourceSearchTest, TheSelectionIsKeptByIdentityAcrossSearches) {
    Show();
    ClickTwisty("Titles");
    ClickRow("Titles/Title 1");
    ClickRow("Logo", moxui::ui::Modifiers{moxui::ui::kModControl});

    Search(u"title");
    EXPECT_EQ(SelectedNames(), (Strings{"Title 1"}));
    Search(u"o");  // the kept selection shows again as soon as it matches
    EXPECT_EQ(SelectedNames(), (Strings{"Logo"}));
    ClickRow("Opening");  // a person's choice among the results is the one kept
    Search(u"title");
    EXPECT_TRUE(SelectedNames().empty());
    Search(u"");
    EXPECT_EQ(SelectedNames(), (Strings{"Opening"}));
    EXPECT_EQ(Rows(),
              (Strings{"Titles", "  Title 1", "  Inner", "  Title 2", "Opening", "Logo", "Empty"}));
}

TEST_F(SourceSearchTest, ResultContainersNeverListTheirWholeContents) {
    Show();
    Search(u"deep");
    const std::uint64_t listings = GetCallCount("Container.GetFirstItem");
    ClickTwisty("Titles");  // collapse, then expand again
    EXPECT_EQ(Rows(), (Strings{"Titles"}));
    ClickTwisty("Titles");
    EXPECT_EQ(Rows(), (Strings{"Titles", "  Inner", "    Deep Über"}));
    EXPECT_EQ(GetCallCount("Container.GetFirstItem"), listings);
}

TEST_F(SourceSearchTest, AMatchedContainerWithNothingFoundInsideOpensAsUsual) {
    Show();
    Search(u"inner");
    EXPECT_EQ(Rows(), (Strings{"Titles", "  Inner"}));
    EXPECT_FALSE(EntryAt("Titles/Inner")->IsExpanded());
    ClickTwisty("Titles/Inner");
    EXPECT_EQ(Rows(), (Strings{"Titles", "  Inner", "    Deep Über"}));
    EXPECT_FALSE(Matched("Titles/Inner/Deep Über"));
}

TEST_F(SourceSearchTest, TheTextAppliesToEveryProjectShownWhileItIsSet) {
    // Written first: the browser lists the folder once.
    const File other = projects.Write("Other.kinemoproj", {Source("Logo 2"), Source("Intro")});
    Search(u"logo");  // before any project: nothing to filter yet
    EXPECT_EQ(TopCount(), 0u);
    Show();
    EXPECT_EQ(Rows(), (Strings{"Logo"}));
    ClickFileInBrowser(other);
    EXPECT_EQ(Rows(), (Strings{"Logo 2"}));
    Search(u"");
    EXPECT_EQ(Rows(), (Strings{"Logo 2", "Intro"}));
    EXPECT_EQ(OpenProjects(), 1u);
}

// Four bins of 400 shots each: "shot" matches 1,600 sources, three full batches and a last one.
std::vector<TestItem> ShotBins() {
    std::vector<TestItem> bins;
    for (int bin = 0; bin < 4; ++bin) {
        std::vector<TestItem> shots;
        for (int shot = 0; shot < 400; ++shot) {
            shots.push_back(Source("Shot " + std::to_string(bin) + "-" + std::to_string(shot)));
        }
        bins.push_back(Bin("Bin " + std::to_string(bin), std::move(shots)));
    }
    return bins;
}

TEST_F(SourceSearchTest, ResultsComeInBatchesThatAddUp) {
    Show(ShotBins());
    tree->SetSearchText(u"shot");
    EXPECT_TRUE(tree->IsSearching());
    Settle();
    EXPECT_FALSE(tree->IsSearching());
    EXPECT_FALSE(tree->HasSearchFailed());
    EXPECT_EQ(tree->GetSearchSourcesFound(), 1600u);
    EXPECT_EQ(tree->GetGeometry().RowCount(), 1604u);
    // 1,600 matches at 512 a batch: four requests.
    EXPECT_EQ(GetCallCount("Project.Search"), 4u);
}

// The filter selects the kept sources itself as their batches come in, and hears that change
// as any other: its own selection of the first must not become the kept one, or the second,
// a batch later, would not be selected.
TEST_F(SourceSearchTest, KeptSourcesThatComeInDifferentBatchesAreAllSelected) {
    // 520 matches at 512 a batch: Shot 1-0 comes in the second.
    std::vector<TestItem> shots;
    for (int shot = 0; shot < 520; ++shot) {
        shots.push_back(Source("Shot 0-" + std::to_string(shot)));
    }
    Show({Bin("Bin 0", std::move(shots)), Bin("Bin 1", {Source("Shot 1-0")})});
    ClickTwisty("Bin 0");
    ClickRow("Bin 0/Shot 0-0");
    ClickTwisty("Bin 0");  // collapsed: the selection stays
    ClickTwisty("Bin 1");
    ClickRow("Bin 1/Shot 1-0", moxui::ui::Modifiers{moxui::ui::kModControl});

    Search(u"shot");
    EXPECT_EQ(GetCallCount("Project.Search"), 2u);
    EXPECT_EQ(SelectedNames(), (Strings{"Shot 0-0", "Shot 1-0"}));
    Search(u"");
    EXPECT_EQ(SelectedNames(), (Strings{"Shot 0-0", "Shot 1-0"}));
}

// Clearing brings a source chosen among the results back into view, listing the containers on
// its way; a person who chooses another row while a listing runs has the last word.
TEST_F(SourceSearchTest, APersonsChoiceDuringTheWayBackEndsIt) {
    struct Case {
        const char* name;
        bool clickMeanwhile;
        Strings selected;
        bool innerExpanded;
    } cases[] = {{"left alone", false, {"Deep Über"}, true},
                 {"another row clicked", true, {"Opening"}, false}};
    for (const Case& c : cases) {
        // A project of its own for each case, never expanded.
        tree->OpenProject(projects.Write(std::string(c.name) + ".kinemoproj", NestedProject()));
        Settle();
        Search(u"uber");
        ClickRow("Titles/Inner/Deep Über");
        tree->SetSearchText(u"");  // Titles was never listed: its listing starts now
        EXPECT_TRUE(tree->IsLoading()) << c.name;
        if (c.clickMeanwhile) {
            ClickRow("Opening");
        }
        Settle();
        EXPECT_EQ(SelectedNames(), c.selected) << c.name;
        EXPECT_TRUE(EntryAt("Titles")->IsExpanded()) << c.name;
        EXPECT_EQ(EntryAt("Titles/Inner")->IsExpanded(), c.innerExpanded) << c.name;
    }
}

TEST_F(SourceSearchTest, ALostServerReopensTheProjectAndSearchesAgain) {
    Show();
    Inject("Project.Search", 1, tessel::errors::kServerLost);
    Search(u"uber");
    EXPECT_EQ(Rows(), (Strings{"Titles", "  Inner", "    Deep Über"}));
    EXPECT_EQ(GetCallCount("Project.Search"), 2u);
    EXPECT_EQ(OpenProjects(), 1u);
    EXPECT_TRUE(backend.GetAlerts().empty());
}

// Lost again right after the reopen: the search ends there, with the alert, and the project is
// not read over and over. A new text is a new search, which may reopen once more.
TEST_F(SourceSearchTest, AServerLostAgainAfterTheReopenEndsTheSearchWithTheAlert) {
    Show();
    tessel::faults::InjectFrom("Project.Search", 1, tessel::errors::kServerUnavailable);
    Search(u"uber");
    EXPECT_EQ(GetCallCount("Project.Search"), 2u);
    EXPECT_EQ(GetCallCount("Server.OpenProject"), 2u) << "the first show and one reopen";
    EXPECT_FALSE(tree->IsSearching());
    EXPECT_TRUE(tree->HasSearchFailed());
    EXPECT_EQ(backend.GetAlerts().size(), 1u);
    EXPECT_EQ(OpenProjects(), 1u);

    Search(u"ube");
    EXPECT_EQ(GetCallCount("Project.Search"), 4u);
    EXPECT_EQ(GetCallCount("Server.OpenProject"), 3u);
    EXPECT_EQ(backend.GetAlerts().size(), 2u);
    EXPECT_EQ(OpenProjects(), 1u);
}

TEST_F(SourceSearchTest, AnyOtherFailureEndsTheSearchWithWhatWasFound) {
    struct Case {
        std::uint64_t failingBatch;
        std::size_t found;
        std::size_t rows;  // the found shots and their bins
    };
    Show(ShotBins());
    for (const Case& c : {Case{1, 0, 0}, Case{2, 512, 514}, Case{4, 1536, 1540}}) {
        Inject("Project.Search", GetCallCount("Project.Search") + c.failingBatch,
               tessel::errors::kNotAProjectFile);
        Search(u"shot");
        EXPECT_FALSE(tree->IsSearching()) << c.failingBatch;
        EXPECT_TRUE(tree->HasSearchFailed()) << c.failingBatch;
        EXPECT_EQ(tree->GetSearchSourcesFound(), c.found) << c.failingBatch;
        EXPECT_EQ(tree->GetGeometry().RowCount(), c.rows) << c.failingBatch;
        EXPECT_TRUE(backend.GetAlerts().empty()) << "no alert for a failure the pane shows";
        Search(u"");
        EXPECT_FALSE(tree->HasSearchFailed());
        EXPECT_EQ(TopCount(), 4u);
    }
}

TEST_F(SourceSearchTest, AResultThatCannotBeReadEndsTheSearchThere) {
    Show();
    // The search's entries read their items' names: the second such read fails.
    const std::uint64_t reads = GetCallCount("Item.GetName");
    Inject("Item.GetName", reads + 2, tessel::errors::kNotAProjectFile);
    Search(u"title");
    EXPECT_EQ(Rows(), (Strings{"Titles"}));
    EXPECT_FALSE(tree->IsSearching());
    Search(u"");
    EXPECT_EQ(Rows(), kTop);
}

TEST_F(SourceSearchTest, AShownProjectIsPreparedForSearchesInTheBackground) {
    // Written first: the browser lists the folder once.
    const File second = projects.Write("Second.kinemoproj", NestedProject());
    Show();
    EXPECT_EQ(GetCallCount("Project.PrepareSearch"), 1u);
    // A server that fails to prepare is met by the search itself, which works all the same.
    Inject("Project.PrepareSearch", 2, tessel::errors::kServerLost);
    ClickFileInBrowser(second);
    EXPECT_EQ(GetCallCount("Project.PrepareSearch"), 2u);
    EXPECT_TRUE(backend.GetAlerts().empty());
    Search(u"uber");
    EXPECT_EQ(Rows(), (Strings{"Titles", "  Inner", "    Deep Über"}));
}

TEST_F(SourceSearchTest, ATextThatFoldsToNothingFindsNothingAndAsksNothing) {
    Show();
    Search(u"\u0301");
    EXPECT_EQ(TopCount(), 0u);
    EXPECT_EQ(GetCallCount("Project.Search"), 0u);
    Search(u"");
    EXPECT_EQ(Rows(), kTop);
}

TEST_F(SourceSearchTest, ClosingTheTreeDuringASearchLeavesNothingOpen) {
    Show();
    tree->SetSearchText(u"e");
    DestroyTree();
    Settle();
    EXPECT_EQ(OpenProjects(), 0u);
}

}  // namespace
}  // namespace tesselui::testing
