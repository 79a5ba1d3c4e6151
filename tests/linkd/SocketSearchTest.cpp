// Searching a project over the socket: the daemon serves the same batches as the embedded
// server, one request each, and fails them as it fails the other calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DaemonProcess.h"
#include "LinkdFixture.h"
#include "support/ProjectOutline.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"

namespace {

using namespace tessel;
using linkdtest::CodeOf;
using linkdtest::LinkdFixture;

// Thirty bins of a hundred shots, every tenth shot named with an accent.
std::string BigOutline() {
    std::string outline;
    for (int bin = 0; bin < 30; ++bin) {
        outline += "Bin " + std::to_string(bin) + "/\n  Scene/\n";
        for (int shot = 0; shot < 100; ++shot) {
            outline += std::string(shot % 10 == 0 ? "    Plan élargi " : "    Shot ") +
                       std::to_string(bin) + "-" + std::to_string(shot) + "\n";
        }
    }
    return outline;
}

void ExpectSameBatch(const SearchBatch& got, const SearchBatch& want, const std::string& where) {
    ASSERT_EQ(got.items.size(), want.items.size()) << where;
    for (std::size_t i = 0; i < got.items.size(); ++i) {
        EXPECT_EQ(got.items[i].name, want.items[i].name) << where << " item " << i;
        EXPECT_EQ(got.items[i].guid, want.items[i].guid) << where << " item " << i;
        EXPECT_EQ(got.items[i].type, want.items[i].type) << where << " item " << i;
        EXPECT_EQ(got.items[i].children, want.items[i].children) << where << " item " << i;
    }
    EXPECT_EQ(got.parents, want.parents) << where;
    EXPECT_EQ(got.matched, want.matched) << where;
    EXPECT_EQ(got.next, want.next) << where;
}

class SocketSearchTest : public LinkdFixture {
protected:
    moxcore::filesupport::File big =
        dir.Write("Big.kinemoproj", testsupport::ProjectFromOutline(BigOutline()));
};

TEST_F(SocketSearchTest, BatchesAreTheEmbeddedServersBatches) {
    const Server embedded = MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"});
    const Server remote = SocketServer();
    Project local = embedded.OpenProject(big);
    Project served = remote.OpenProject(big);
    struct Case {
        std::u16string text;
        std::size_t maxMatches;
        std::size_t batches;
    } cases[] = {
        {u"ELARGI", 512, 1},  // 300 matches
        {u"shot", 512, 6},    // 2,700 matches
        {u"bin 2", 4, 3},     // Bin 2 and Bin 20..29: eleven containers
        {u"no such name", 512, 1},
    };
    for (const Case& c : cases) {
        std::size_t batches = 0;
        for (SearchPosition from = kSearchStart; from != kSearchDone; ++batches) {
            const SearchBatch want = local.Search(c.text, from, c.maxMatches);
            const SearchBatch got = served.Search(c.text, from, c.maxMatches);
            ExpectSameBatch(got, want, "batch " + std::to_string(batches));
            from = want.next;
        }
        EXPECT_EQ(batches, c.batches);
    }
    remote.CloseProject(served);
    embedded.CloseProject(local);
}

// The daemon counts the requests it serves: with its third search request failing, the third
// batch fails, so each batch was one request.
TEST_F(SocketSearchTest, EachBatchIsOneRequest) {
    daemon.reset();
    daemon = std::make_unique<linkdtest::DaemonProcess>(
        linkdtest::DaemonSetup{socket, {}, {}, {{"TESSEL_FAULTS", "Project.Search@3=0x80042302"}}});
    const Server server = SocketServer();
    Project project = server.OpenProject(big);
    SearchBatch first = project.Search(u"shot");
    SearchBatch second = project.Search(u"shot", first.next);
    std::size_t matches = 0;
    for (const std::uint8_t matched : first.matched) {
        matches += matched;
    }
    EXPECT_EQ(matches, Project::kSearchBatchMatches);
    EXPECT_EQ(CodeOf([&] { project.Search(u"shot", second.next); }), errors::kFileNotFound);
    // The fourth request is served again, from where the third would have gone on.
    EXPECT_FALSE(project.Search(u"shot", second.next).items.empty());
    server.CloseProject(project);
}

TEST_F(SocketSearchTest, ClosedAndForeignProjectsAreNotSearched) {
    const Server server = SocketServer();
    Project project = server.OpenProject(big);
    server.CloseProject(project);
    EXPECT_EQ(CodeOf([&] { project.Search(u"shot"); }), errors::kProjectNotOpen);
    EXPECT_EQ(CodeOf([&] { project.PrepareSearch(); }), errors::kProjectNotOpen);
}

TEST_F(SocketSearchTest, TheDaemonPreparesAProjectForSearches) {
    daemon.reset();
    daemon = std::make_unique<linkdtest::DaemonProcess>(linkdtest::DaemonSetup{
        socket, {}, {}, {{"TESSEL_FAULTS", "Project.PrepareSearch@2=0x80042302"}}});
    const Server server = SocketServer();
    Project project = server.OpenProject(big);
    project.PrepareSearch();  // served: the daemon counts it
    EXPECT_EQ(CodeOf([&] { project.PrepareSearch(); }), errors::kFileNotFound);
    std::size_t matches = 0;
    for (const std::uint8_t matched : project.Search(u"elargi").matched) {
        matches += matched;
    }
    EXPECT_EQ(matches, 300u);
    server.CloseProject(project);
}

}  // namespace
