// Searching a whole project through the handles, on the embedded server: what matches, how
// the results are placed and batched, and how a search fails.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "TesselTestSupport.h"
#include "moxcore/utility/UnicodeString.h"
#include "support/LinkErrorCode.h"
#include "support/ProjectOutline.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Faults.h"
#include "tessel/Item.h"
#include "tessel/LinkError.h"

namespace {

using namespace tessel;
using moxcore::utility::UTF16to8;

const char* const kOutline =
    "Act 1/\n"
    "  Über Shot\n"
    "  Scene 1/\n"
    "    Take uber 1\n"
    "    Take 2\n"
    "  Empty Bin/\n"
    "Act 2/\n"
    "  Scene 2/\n"
    "    Deep/\n"
    "      UBER final\n"
    "Credits\n"
    "Straße\n";

using testsupport::CodeOf;

// Reads every batch of a search as an indented outline: each record under the container it
// names as its parent, which must be the top container or one given earlier in the same batch;
// a match ends in " *". `batches` gets the number of batches.
std::vector<std::string> SearchOutline(const Project& project, const std::u16string& text,
                                       std::size_t maxMatches, std::size_t* batches = nullptr) {
    Item root = project.GetRootItem();
    const ContainerId top = root.GetRecord().children;
    std::vector<std::string> lines;
    SearchPosition from = kSearchStart;
    std::size_t count = 0;
    do {
        const SearchBatch batch = project.Search(text, from, maxMatches);
        ++count;
        EXPECT_EQ(batch.parents.size(), batch.items.size());
        EXPECT_EQ(batch.matched.size(), batch.items.size());
        std::size_t matches = 0;
        std::map<ContainerId, std::size_t> depthOf{{top, 0}};  // per batch
        for (std::size_t i = 0; i < batch.items.size(); ++i) {
            const auto parent = depthOf.find(batch.parents[i]);
            if (parent == depthOf.end()) {
                ADD_FAILURE() << "a record placed under a container not given yet";
                return lines;
            }
            const ItemRecord& item = batch.items[i];
            if (item.children != kNoContainer) {
                depthOf[item.children] = parent->second + 1;
            }
            matches += batch.matched[i];
            lines.push_back(std::string(2 * parent->second, ' ') + UTF16to8(item.name) +
                            (batch.matched[i] != 0 ? " *" : ""));
        }
        EXPECT_LE(matches, maxMatches);
        EXPECT_TRUE(matches > 0 || batch.next == kSearchDone);
        from = batch.next;
    } while (from != kSearchDone);
    if (batches != nullptr) {
        *batches = count;
    }
    return lines;
}

class ProjectSearchTest : public ::testing::Test {
protected:
    ProjectSearchTest() { project = server.OpenProject(file); }
    ~ProjectSearchTest() override {
        if (server.GetOpenProjectCount() > 0) {
            server.CloseProject(project);
        }
    }

    tesseltest::TempDir dir;
    moxcore::filesupport::File file =
        dir.Write("Search.kinemoproj", testsupport::ProjectFromOutline(kOutline));
    Server server = MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"});
    Project project;
};

TEST_F(ProjectSearchTest, FindsNamesEverywhereIgnoringCaseAndAccents) {
    struct Case {
        std::u16string text;
        std::vector<std::string> outline;
    } cases[] = {
        {u"uber",
         {"Act 1", "  Über Shot *", "  Scene 1", "    Take uber 1 *", "Act 2", "  Scene 2",
          "    Deep", "      UBER final *"}},
        {u"ÜBER F", {"Act 2", "  Scene 2", "    Deep", "      UBER final *"}},
        {u"scene", {"Act 1", "  Scene 1 *", "Act 2", "  Scene 2 *"}},  // containers match too
        {u"STRASSE", {"Straße *"}},
        {u"take", {"Act 1", "  Scene 1", "    Take uber 1 *", "    Take 2 *"}},
        {u"act", {"Act 1 *", "Act 2 *"}},
        {u"nowhere", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SearchOutline(project, c.text, 100), c.outline) << UTF16to8(c.text);
    }
}

TEST_F(ProjectSearchTest, BatchesHoldAtMostTheirMatchesAndRepeatTheWayDown) {
    std::size_t batches = 0;
    // One match a batch: each batch gives the containers of its match again.
    EXPECT_EQ(SearchOutline(project, u"uber", 1, &batches),
              (std::vector<std::string>{"Act 1", "  Über Shot *", "Act 1", "  Scene 1",
                                        "    Take uber 1 *", "Act 2", "  Scene 2", "    Deep",
                                        "      UBER final *"}));
    // The batch that reached its last match cannot know it was the last: one more, empty.
    EXPECT_EQ(batches, 4u);
    // Each batch is one counted call.
    faults::ResetCounters();
    SearchOutline(project, u"e", 2, &batches);
    EXPECT_EQ(faults::GetCallCount("Project.Search"), batches);
    EXPECT_GE(batches, 4u);
}

TEST_F(ProjectSearchTest, ABigProjectComesInBoundedBatchesThatAddUpToTheWhole) {
    std::string outline;
    for (int bin = 0; bin < 30; ++bin) {
        outline += "Bin " + std::to_string(bin) + "/\n";
        for (int shot = 0; shot < 100; ++shot) {
            outline += "  Shot " + std::to_string(bin) + "-" + std::to_string(shot) + "\n";
        }
    }
    const auto big = dir.Write("Big.kinemoproj", testsupport::ProjectFromOutline(outline));
    Project bigProject = server.OpenProject(big);
    std::size_t batches = 0;
    const auto lines = SearchOutline(bigProject, u"shot", Project::kSearchBatchMatches, &batches);
    EXPECT_EQ(batches, (3000 + Project::kSearchBatchMatches - 1) / Project::kSearchBatchMatches);
    std::size_t matches = 0;
    for (const std::string& line : lines) {
        matches += line.ends_with(" *");
    }
    EXPECT_EQ(matches, 3000u);
    // In a single batch as large as the whole, every bin comes once.
    const auto whole = SearchOutline(bigProject, u"shot", 5000, &batches);
    EXPECT_EQ(batches, 1u);
    EXPECT_EQ(whole.size(), 3030u);
    server.CloseProject(bigProject);
}

// A match under a deep way of long names: no batch carries more than its most of names, and the
// batches, placed one after another, give the whole way once and then the match.
TEST_F(ProjectSearchTest, ADeepWayOfLongNamesIsSplitOverBatches) {
    constexpr int kLevels = 20;
    constexpr std::size_t kNameLength = 300'000;  // 20 of them: 12 MB of names as UTF-16
    std::string outline;
    for (int level = 0; level < kLevels; ++level) {
        outline += std::string(2 * level, ' ') + std::to_string(level) +
                   std::string(kNameLength, 'x') + "/\n";
    }
    outline += std::string(2 * kLevels, ' ') + "needle\n" + "needle too\n";
    const auto deep = dir.Write("Deep.kinemoproj", testsupport::ProjectFromOutline(outline));
    Project deepProject = server.OpenProject(deep);
    Item root = deepProject.GetRootItem();
    std::map<ContainerId, int> levelOf{{root.GetRecord().children, 0}};  // over every batch
    std::vector<std::string> lines;
    std::size_t batches = 0;
    for (SearchPosition from = kSearchStart; from != kSearchDone && batches < 100; ++batches) {
        const SearchBatch batch = deepProject.Search(u"needle", from);
        std::size_t nameBytes = 0;
        for (std::size_t i = 0; i < batch.items.size(); ++i) {
            const auto parent = levelOf.find(batch.parents[i]);
            ASSERT_NE(parent, levelOf.end()) << "placed under a container never given";
            const ItemRecord& item = batch.items[i];
            if (item.children != kNoContainer) {
                levelOf[item.children] = parent->second + 1;
            }
            nameBytes += 2 * item.name.size();
            lines.push_back(std::to_string(parent->second) + ":" +
                            UTF16to8(item.name.substr(0, 6)) + (batch.matched[i] ? " *" : ""));
        }
        EXPECT_LE(nameBytes, 8u << 20) << "batch " << batches;
        from = batch.next;
    }
    std::vector<std::string> expected;
    for (int level = 0; level < kLevels; ++level) {
        expected.push_back(std::to_string(level) + ":" +
                           (std::to_string(level) + "xxxxxx").substr(0, 6));
    }
    expected.push_back(std::to_string(kLevels) + ":needle *");
    expected.push_back("0:needle *");
    EXPECT_EQ(lines, expected);
    // The way split in two, then the second match after the first's big batch.
    EXPECT_EQ(batches, 3u);
    server.CloseProject(deepProject);
}

// A search looks at the start of each name only, so that one huge name costs no more than that:
// a match there is found, one far past it is not.
TEST_F(ProjectSearchTest, OnlyTheStartOfAHugeNameIsSearched) {
    std::string huge = "Opening ";
    for (int i = 0; i < 200'000; ++i) {
        huge += "\xC3\xA9";  // é, which folds through its decomposition
    }
    huge += " pinhole";
    const auto file = dir.Write("Huge.kinemoproj", testsupport::ProjectFromOutline(huge + "\n"));
    Project hugeProject = server.OpenProject(file);
    EXPECT_EQ(SearchOutline(hugeProject, u"opening", 10).size(), 1u);
    EXPECT_EQ(SearchOutline(hugeProject, u"eeee", 10).size(), 1u);
    EXPECT_TRUE(SearchOutline(hugeProject, u"pinhole", 10).empty());
    server.CloseProject(hugeProject);
}

TEST_F(ProjectSearchTest, BadArgumentsAndClosedProjectsFail) {
    EXPECT_THROW(project.Search(u""), std::invalid_argument);
    EXPECT_THROW(project.Search(u"\u0301"), std::invalid_argument);  // folds to nothing
    EXPECT_THROW(project.Search(std::u16string(Project::kMaxSearchText + 1, u'a')),
                 std::invalid_argument);
    EXPECT_THROW(project.Search(u"uber", kSearchStart, 0), std::invalid_argument);
    // A position past the end is simply the end.
    const SearchBatch past = project.Search(u"uber", 1000000);
    EXPECT_TRUE(past.items.empty());
    EXPECT_EQ(past.next, kSearchDone);
    EXPECT_EQ(CodeOf([] { Project().Search(u"uber"); }), errors::kNotLinked);
    server.CloseProject(project);
    EXPECT_EQ(CodeOf([&] { project.Search(u"uber"); }), errors::kProjectNotOpen);
}

TEST_F(ProjectSearchTest, HonoursInjectedFaultsPerBatch) {
    faults::Load("Project.Search@2=0x80042329");
    SearchBatch first = project.Search(u"uber", kSearchStart, 1);
    EXPECT_EQ(first.matched.back(), 1);
    EXPECT_EQ(CodeOf([&] { project.Search(u"uber", first.next, 1); }),
              static_cast<std::int32_t>(0x80042329));
    // The third call goes on where the second would have.
    EXPECT_EQ(UTF16to8(project.Search(u"uber", first.next, 1).items.back().name), "Take uber 1");

    faults::Clear();
    faults::Load("Project.Search@*=delay:30");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(project.Search(u"uber").items.empty());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST_F(ProjectSearchTest, PreparingAheadChangesNoResultAndFailsAsTheOtherCalls) {
    const auto unprepared = SearchOutline(project, u"uber", 100);
    project.PrepareSearch();
    project.PrepareSearch();  // again: nothing more to do
    EXPECT_EQ(SearchOutline(project, u"uber", 100), unprepared);
    EXPECT_EQ(faults::GetCallCount("Project.PrepareSearch"), 2u);

    faults::Load("Project.PrepareSearch@3=0x80042329");
    EXPECT_EQ(CodeOf([&] { project.PrepareSearch(); }), static_cast<std::int32_t>(0x80042329));
    EXPECT_EQ(CodeOf([] { Project().PrepareSearch(); }), errors::kNotLinked);
    server.CloseProject(project);
    EXPECT_EQ(CodeOf([&] { project.PrepareSearch(); }), errors::kProjectNotOpen);
}

TEST(ProjectSearchWithoutRoot, FindsNothing) {
    const Server server = MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"});
    Project project = server.OpenProject(tesseltest::SampleFile("NoRoot.kinemoproj"));
    const SearchBatch batch = project.Search(u"a");
    EXPECT_TRUE(batch.items.empty());
    EXPECT_EQ(batch.next, kSearchDone);
    server.CloseProject(project);
}

}  // namespace
