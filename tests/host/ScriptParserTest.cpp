/*
 * Checks how ParseScript turns script text into numbered commands with arguments. A table of
 * single lines covers splitting and quoting; the separate tests cover what depends on several
 * lines, namely numbering, a missing final newline, recovery after a malformed line, and scripts
 * with nothing to run.
 */
#include <gtest/gtest.h>

#include "ScriptParser.h"

namespace {

using tesselhost::ParseScript;

struct LineCase {
    // Becomes the suffix of the generated test's name, so gtest needs it unique and limited to
    // letters, digits and underscores.
    const char* name;
    const char* text;
    const char* command;
    std::vector<std::string> args;
};

class ScriptLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ScriptLineTest, SplitsCommandAndArguments) {
    const auto& c = GetParam();
    const auto lines = ParseScript(c.text);
    ASSERT_EQ(lines.size(), 1u);
    // The message dereferences the error only when the check fails, which is exactly when there is
    // one.
    EXPECT_FALSE(lines[0].error.has_value()) << *lines[0].error;
    EXPECT_EQ(lines[0].command, c.command);
    EXPECT_EQ(lines[0].args, c.args);
}

// Runs of spaces and tabs count as one separator, a trailing carriage return is dropped, and ""
// still yields one empty argument.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptLineTest,
    testing::Values(LineCase{"bare", "ok", "ok", {}},
                    LineCase{"blanks", "  resize   800\t600  ", "resize", {"800", "600"}},
                    LineCase{"crlf", "cancel\r", "cancel", {}},
                    LineCase{"quoted",
                             "select \"Main Comps/Title Card\" Intro",
                             "select",
                             {"Main Comps/Title Card", "Intro"}},
                    LineCase{
                        "escapes", R"(select-file "a \"b\" \\c")", "select-file", {R"(a "b" \c)"}},
                    LineCase{"emptyQuoted", "select \"\"", "select", {""}},
                    LineCase{"utf8", "expand \"Bilder/Été\"", "expand", {"Bilder/Été"}},
                    LineCase{"hashInsideArgument", "select a#b", "select", {"a#b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptParserTest, SkipsCommentsAndBlankLinesButKeepsLineNumbers) {
    const auto lines = ParseScript("# header\n\n   \nexpand A\n  # indented comment\ntree\n");
    // Six lines go in and two come out: skipped lines still count, so expand is 4 and tree is 6.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].number, 4);
    EXPECT_EQ(lines[0].command, "expand");
    EXPECT_EQ(lines[1].number, 6);
    EXPECT_EQ(lines[1].command, "tree");
}

TEST(ScriptParserTest, LastLineWithoutNewlineIsRead) {
    const auto lines = ParseScript("dump\nok");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].command, "ok");
    EXPECT_EQ(lines[1].number, 2);
}

TEST(ScriptParserTest, MalformedLinesBecomeErrorLinesAndTheRestIsRead) {
    // The second line fails because text directly follows its closing quote.
    const auto lines = ParseScript("select \"unterminated\nselect \"a\"b\nok\n");
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_TRUE(lines[0].error.has_value());
    EXPECT_NE(lines[0].error->find("unterminated"), std::string::npos);
    EXPECT_TRUE(lines[1].error.has_value());
    EXPECT_FALSE(lines[2].error.has_value());
    EXPECT_EQ(lines[2].command, "ok");
}

TEST(ScriptParserTest, EmptyScriptHasNoLines) {
    EXPECT_TRUE(ParseScript("").empty());
    EXPECT_TRUE(ParseScript("\n\n# only comments\n").empty());
}

}  // namespace
