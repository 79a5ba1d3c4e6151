// The small helpers the tests of several layers share: a call's link error code, the projects
// a server list holds open, XML character data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "moxcore/filesupport/File.h"
#include "moxcore/utility/UnicodeString.h"
#include "support/LinkErrorCode.h"
#include "support/OpenProjects.h"
#include "support/XmlText.h"
#include "tessel/BuiltInServers.h"
#include "tessel/LinkError.h"
#include "tessel/Project.h"

namespace {

using testsupport::CodeOf;
using testsupport::ThrownCode;

// The two helpers differ when nothing is thrown: CodeOf gives 0, while ThrownCode gives an empty
// optional. A code with the top bit set comes back as a negative std::int32_t, hence the cast.
TEST(LinkSupportTest, ACallsCodeIsItsLinkErrorsAndOtherErrorsPassThrough) {
    EXPECT_EQ(CodeOf([] { throw tessel::LinkError(0x80042302); }),
              static_cast<std::int32_t>(0x80042302));
    EXPECT_EQ(ThrownCode([] { throw tessel::LinkError(7); }), 7);
    EXPECT_EQ(CodeOf([] {}), 0);
    EXPECT_EQ(ThrownCode([] {}), std::nullopt);
    EXPECT_THROW(CodeOf([] { throw std::runtime_error("not a link error"); }), std::runtime_error);
}

TEST(LinkSupportTest, OpenProjectsCountsEveryServersAndNoneOfAServerWithoutBackend) {
    const std::vector<tessel::Server> builtIn = tessel::GetBuiltInServers();
    ASSERT_GE(builtIn.size(), 2u);
    // The default-constructed server stands in the middle, so the count must pass over it and
    // still reach the one behind. The numbers 1 to 3 must not enter the count, which starts at 0.
    const std::vector<std::pair<tessel::Server, std::int32_t>> servers = {
        {builtIn[0], 1}, {tessel::Server(), 2}, {builtIn[1], 3}};
    EXPECT_EQ(testsupport::OpenProjects(servers), 0u);
    const char* samples = std::getenv("TESSEL_SAMPLES");
    // Has to stop the test here, since a std::string must not be built from a null pointer.
    ASSERT_NE(samples, nullptr);
    const std::string folder(samples);
    tessel::Project trailer = builtIn[0].OpenProject(
        moxcore::filesupport::File(moxcore::utility::UTF8to16(folder + "/Trailer.kinemoproj")));
    tessel::Project edit = builtIn[1].OpenProject(
        moxcore::filesupport::File(moxcore::utility::UTF8to16(folder + "/Edit.vireoproj")));
    EXPECT_EQ(testsupport::OpenProjects(servers), 2u);
    // Closing one project takes the count from 2 to 1, which shows that each server's own project
    // was counted. The second is closed at the end so that this test leaves neither open.
    builtIn[0].CloseProject(trailer);
    EXPECT_EQ(testsupport::OpenProjects(servers), 1u);
    builtIn[1].CloseProject(edit);
}

TEST(LinkSupportTest, XmlTextEscapesTheThreeMarkupCharactersOnly) {
    // The input counts as plain text even if it looks escaped, so the ampersand of an entity is
    // escaped again. Quotes and the bytes of a UTF-8 character pass through unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"a&b<c>d", "a&amp;b&lt;c&gt;d"},
        {"&amp;", "&amp;amp;"},
        {"\"quoted\" 'x'", "\"quoted\" 'x'"},
        {"S\xC3\xA9q", "S\xC3\xA9q"},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(testsupport::EscapeXmlText(text), escaped) << text;
    }
}

}  // namespace
