// Scrolling a long list as a person does, through the host's script commands `wheel` and
// `drag-thumb` and the first row in view that `tree` reports.
#include <gtest/gtest.h>

#include <string>

#include "E2ESupport.h"
#include "HostProcess.h"

namespace {

using nlohmann::json;
using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::ScratchFolder;

// A select dialog over a project of 5,000 sources "Comp 1" ... "Comp 5000", one row each.
class LongProject : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new ScratchFolder;
        const auto made =
            RunHost({"make-project", (*folder / "long.kinemoproj").string(), "--items", "5000"});
        ASSERT_EQ(made.exitCode, 0) << made.stderrText;
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static HostRun Select(const std::string& script) {
        return RunHost({"--no-settings", "--script", "/dev/stdin", "select",
                        (*folder / "long.kinemoproj").string()},
                       script);
    }
    // The first row in view and its name, from a tree line.
    static std::pair<int, std::string> FirstRow(const json& tree) {
        const int first = tree["first"];
        return {first, tree["entries"].at(static_cast<std::size_t>(first))["name"]};
    }

    static inline ScratchFolder* folder = nullptr;
};

TEST_F(LongProject, FiveWheelNotchesMoveFifteenRows) {
    const auto run = Select(
        "tree\nwheel CompView 5\ntree\nwheel CompView -2\ntree\n"
        "wheel CompView -100\ntree\ncancel\n");
    EXPECT_TRUE(run.Events("script-error").empty()) << run.stdoutText;
    const auto trees = run.Events("tree");
    ASSERT_EQ(trees.size(), 4u);
    EXPECT_EQ(FirstRow(trees[0]), (std::pair<int, std::string>{0, "Comp 1"}));
    EXPECT_EQ(FirstRow(trees[1]), (std::pair<int, std::string>{15, "Comp 16"}));
    EXPECT_EQ(FirstRow(trees[2]), (std::pair<int, std::string>{9, "Comp 10"}));
    EXPECT_EQ(FirstRow(trees[3]).first, 0) << "stops at the start";
}

TEST_F(LongProject, DraggingTheThumbToTheMiddleShowsTheMiddleRows) {
    const auto run =
        Select("drag-thumb CompView 0.5\ntree\nsnapshot " + (*folder / "middle.png").string() +
               "\ndrag-thumb CompView 1\ntree\ndrag-thumb CompView 0\ntree\n"
               "cancel\n");
    EXPECT_TRUE(run.Events("script-error").empty()) << run.stdoutText;
    const auto trees = run.Events("tree");
    ASSERT_EQ(trees.size(), 3u);
    // Half of the 5,000 rows less the 18 or so in view: row 2,490 is at the top.
    const auto [middle, name] = FirstRow(trees[0]);
    EXPECT_NEAR(middle, 2490, 2) << name;
    EXPECT_EQ(name, "Comp " + std::to_string(middle + 1));
    // The end: the last row shows at the bottom.
    const int last = FirstRow(trees[1]).first;
    EXPECT_GT(last, 4975);
    EXPECT_LT(last, 4990);
    EXPECT_EQ(FirstRow(trees[2]).first, 0);
}

TEST_F(LongProject, ScrollCommandsThatCannotApplyAreScriptErrors) {
    const auto run = Select(
        "drag-thumb CompView 1.5\ndrag-thumb CompView x\n"
        "drag-thumb CancelButton 0.5\ndrag-thumb ShellView 0.5\n"
        "wheel Nope 1\nwheel CompView many\ncancel\n");
    const auto errors = run.Events("script-error");
    ASSERT_EQ(errors.size(), 6u) << run.stdoutText;
    EXPECT_EQ(errors[0]["message"], "the fraction must be a number from 0 to 1, not \"1.5\"");
    EXPECT_EQ(errors[2]["message"], "node \"CancelButton\" is not a scroll view");
    EXPECT_EQ(errors[3]["message"], "node \"ShellView\" is hidden");
    EXPECT_EQ(errors[4]["message"], "node \"Nope\" does not exist");
    EXPECT_EQ(run.lines.back()["open_projects"], 0);
}

TEST(ShortProject, AThumbThatCannotShowIsAScriptError) {
    const auto run = RunHost({"--no-settings", "--script", "/dev/stdin", "select",
                              (tesselhost::testing::Samples() / "Trailer.kinemoproj").string()},
                             "drag-thumb CompView 0.5\ncancel\n");
    const auto errors = run.Events("script-error");
    ASSERT_EQ(errors.size(), 1u) << run.stdoutText;
    EXPECT_EQ(errors[0]["message"],
              "node \"CompView\" has no vertical scroll bar: its content fits");
}

}  // namespace
