/*
 * Tests how a server is chosen for a project file by its extension, using fake servers that count
 * how often they are asked. The table-driven test builds a server list from each case, runs the
 * lookup, then checks both the server returned and how many were queried. The separate tests cover
 * what a table cannot show well: the list staying unchanged, an error from a query, and files
 * without an extension.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FakeServerBackend.h"
#include "tessel/LinkError.h"
#include "tesselui/ServerLookup.h"

namespace tesselui::testing {
namespace {

using moxcore::filesupport::File;

// The asked count pins down early stopping: with a match at index 1 it is 2, and with no match it
// is the length of the list.
struct LookupCase {
    const char* what;
    std::vector<std::vector<std::u16string>> serverExtensions;
    std::u16string file;
    int expected;  // index into the list, -1 for the default server
    // How many servers were asked for their extensions.
    std::size_t asked;
};

// GoogleTest finds this function by argument type and prints the description instead of the raw
// bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.what;
}

class ServerLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ServerLookupTest, FindsTheFirstServerListingTheExtension) {
    const LookupCase& c = GetParam();
    ServerList servers;
    // Keeps hold of the backends behind the servers, so that their counters can be read after the
    // lookup.
    std::vector<std::shared_ptr<FakeServerBackend>> backends;
    for (const auto& extensions : c.serverExtensions) {
        std::shared_ptr<FakeServerBackend> backend;
        servers.emplace_back(MakeFakeServer(extensions, &backend), 7);
        backends.push_back(backend);
    }

    const tessel::Server found = FindServerForProject(servers, File(c.file));

    if (c.expected < 0) {
        EXPECT_FALSE(found.HasBackend());
    } else {
        // The index is used only in this branch, since -1 converted to size_t would lie far
        // outside the list.
        ASSERT_TRUE(found.HasBackend());
        EXPECT_TRUE(found == servers[static_cast<std::size_t>(c.expected)].first);
    }
    // Servers up to and including the match are asked exactly once, later ones not at all. In
    // "earlier server wins" asked is 1, so the second server must show 0 queries although it lists
    // the extension too.
    for (std::size_t i = 0; i < backends.size(); ++i) {
        EXPECT_EQ(backends[i]->extensionQueries, i < c.asked ? 1u : 0u) << "server " << i;
    }
}

// Extensions are compared as exact strings: case, the leading dot, trailing spaces and the Unicode
// form all count. For a.b.vireoproj only the part from the last dot is used, so the server listing
// ".b" is passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerLookupTest,
    ::testing::Values(
        LookupCase{"empty list", {}, u"/p/a.kinemoproj", -1, 0},
        LookupCase{"one match", {{u".kinemoproj"}}, u"/p/a.kinemoproj", 0, 1},
        LookupCase{"second server", {{u".kinemoproj"}, {u".vireoproj"}}, u"/p/a.vireoproj", 1, 2},
        LookupCase{"case differs", {{u".KinemoProj"}}, u"/p/a.kinemoproj", -1, 1},
        LookupCase{"upper-case file", {{u".kinemoproj"}}, u"/p/A.KINEMOPROJ", -1, 1},
        LookupCase{"earlier server wins whatever the extension order",
                   {{u".other", u".vireoproj"}, {u".vireoproj"}},
                   u"/p/a.vireoproj",
                   0,
                   1},
        LookupCase{
            "server without extensions is skipped", {{}, {u".vireoproj"}}, u"/p/a.vireoproj", 1, 2},
        LookupCase{"only a server without extensions", {{}}, u"/p/a.vireoproj", -1, 1},
        LookupCase{"extension listed without its dot", {{u"vireoproj"}}, u"/p/a.vireoproj", -1, 1},
        LookupCase{"no trimming", {{u".vireoproj"}}, u"/p/a.vireoproj ", -1, 1},
        LookupCase{"last dot counts", {{u".b"}, {u".vireoproj"}}, u"/p/a.b.vireoproj", 1, 2},
        LookupCase{"dot in a folder name only", {{u".d"}}, u"/p.d/file", -1, 1},
        LookupCase{"non-ASCII extension", {{u".proj\u00e9"}}, u"/p/x.proj\u00e9", 0, 1},
        LookupCase{
            "decomposed form is another string", {{u".proj\u00e9"}}, u"/p/x.proje\u0301", -1, 1}),
    [](const ::testing::TestParamInfo<LookupCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p != '\0'; ++p) {
            // Test names may hold only letters, digits and underscores, so "one match" becomes
            // "one_match"; descriptions must still differ after this. The cast is needed because
            // isalnum is undefined for negative char values.
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        }
        return name;
    });

TEST(ServerLookup, LeavesTheListAndItsNumbersUnchanged) {
    ServerList servers;
    const std::vector<std::int32_t> numbers = {0, -1, std::numeric_limits<std::int32_t>::max(),
                                               std::numeric_limits<std::int32_t>::min()};
    for (std::int32_t number : numbers) {
        servers.emplace_back(MakeFakeServer({u".x"}), number);
    }
    // The copy is taken before the call. Since no server lists ".y", the lookup has to walk the
    // whole list.
    const ServerList before = servers;

    FindServerForProject(servers, File(std::u16string(u"/p/a.y")));

    ASSERT_EQ(servers.size(), before.size());
    for (std::size_t i = 0; i < servers.size(); ++i) {
        EXPECT_TRUE(servers[i].first == before[i].first);
        EXPECT_EQ(servers[i].second, numbers[i]);
    }
}

TEST(ServerLookup, PassesOnAnErrorOfTheExtensionQuery) {
    std::shared_ptr<FakeServerBackend> failing;
    std::shared_ptr<FakeServerBackend> later;
    ServerList servers;
    servers.emplace_back(MakeFakeServer({u".x"}, &failing), 0);
    servers.emplace_back(MakeFakeServer({u".y"}, &later), 0);
    // The second server does list ".y", so a lookup that carried on after the error would find it;
    // its count of 0 shows that the search ended at the first server.
    failing->failExtensions = true;

    EXPECT_THROW(FindServerForProject(servers, File(std::u16string(u"/p/a.y"))), tessel::LinkError);
    EXPECT_EQ(later->extensionQueries, 0u);
}

TEST(ServerLookup, FileWithoutExtensionMatchesNoServerWithDottedExtensions) {
    ServerList servers;
    // The name "kinemoproj" equals a listed extension but for the dot, and "." is listed as well;
    // neither may match a file without an extension, nor may an empty File.
    servers.emplace_back(MakeFakeServer({u".kinemoproj", u"."}), 0);
    EXPECT_FALSE(
        FindServerForProject(servers, File(std::u16string(u"/p/kinemoproj"))).HasBackend());
    EXPECT_FALSE(FindServerForProject(servers, File()).HasBackend());
}

}  // namespace
}  // namespace tesselui::testing
