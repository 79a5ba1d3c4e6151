// Searching a project over the socket: the daemon serves the same batches as the embedded
// server, one request each, and fails them as it fails the other calls.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "DaemonProcess.h"
#include "LinkdFixture.h"
#include "support/LinkErrorCode.h"
#include "support/ProjectOutline.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Item.h"
#include "tessel/LinkError.h"

namespace {

using namespace tessel;
using linkdtest::LinkdFixture;
using testsupport::CodeOf;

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

// A project of one way down: `levels` containers named `name`, the last holding the one source
// "needle". Written in one pass, as an outline would copy the nested text at every level.
std::string DeepProject(const std::string& name, int levels) {
    const auto pair = [](const std::string& key, const std::string& value) {
        return "<prop.pair><key>" + key + "</key>" + value + "</prop.pair>";
    };
    const auto item = [&](int number, const std::string& itemName, int type) {
        return pair("guid", "<string>" + testsupport::OutlineGuid(number) + "</string>") +
               pair("name", "<ustring>" + itemName + "</ustring>") +
               pair("type", "<int type='signed' size='32'>" + std::to_string(type) + "</int>");
    };
    const std::string count = pair("count", "<int type='unsigned' size='32'>1</int>");
    std::string xml =
        "<?xml version='1.0'?><prop.map version='4'><prop.list>" +
        pair("TesselProject", "<int type='unsigned' size='32'>1</int>") +
        "<prop.pair><key>root</key><prop.list><prop.pair><key>children</key><prop.list>";
    for (int level = 0; level < levels; ++level) {
        xml +=
            "<prop.pair><key>child-0</key><prop.list>"
            "<prop.pair><key>children</key><prop.list>";
    }
    xml += "<prop.pair><key>child-0</key><prop.list>" + item(levels + 1, "needle", 0) +
           "</prop.list></prop.pair>" + count;
    for (int level = levels; level > 0; --level) {
        xml += "</prop.list></prop.pair>";
        xml += item(level, name, 1);
        xml += "</prop.list></prop.pair>" + count;
    }
    xml += "</prop.list></prop.pair>" + pair("type", "<int type='signed' size='32'>1</int>") +
           "</prop.list></prop.pair></prop.list></prop.map>";
    return xml;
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

// 58 nested containers of 400,000-character names, three UTF-8 bytes a character: the way down
// to the one match is 70 MB, more than a reply frame may carry. It comes over several batches,
// each placed under what the ones before gave, and nothing looks like a lost daemon.
TEST_F(SocketSearchTest, AWayDownLongerThanAFrameComesOverSeveralBatches) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // 70 MB through the daemon and back only takes long under the sanitizers; the split itself
    // is checked in process (ProjectSearchTest), and the daemon's threads by the other tests.
    GTEST_SKIP() << "too slow under the sanitizers";
#endif
    constexpr int kLevels = 58;
    std::string longName;
    for (int i = 0; i < 400'000; ++i) {
        longName += "\xE6\xBC\xA2";  // U+6F22
    }
    const auto deep = dir.Write("Deep.kinemoproj", DeepProject(longName, kLevels));
    longName.clear();

    // Reading and folding 70 MB takes the daemon a while on a busy machine.
    SocketServerOptions patient;
    patient.replyTimeout = std::chrono::minutes(2);
    const Server remote = MakeSocketServer(socket.string(), u"Kinemo", patient);
    Project served = remote.OpenProject(deep);
    Item root = served.GetRootItem();
    std::set<ContainerId> placed{root.GetRecord().children};
    std::size_t containers = 0;
    std::size_t matches = 0;
    std::size_t batches = 0;
    for (SearchPosition from = kSearchStart; from != kSearchDone && batches < 100; ++batches) {
        const SearchBatch batch = served.Search(u"needle", from);
        for (std::size_t i = 0; i < batch.items.size(); ++i) {
            ASSERT_EQ(placed.count(batch.parents[i]), 1u) << "placed under a container never given";
            if (batch.items[i].children != kNoContainer) {
                placed.insert(batch.items[i].children);
                ++containers;
            }
            matches += batch.matched[i];
        }
        from = batch.next;
    }
    EXPECT_EQ(containers, std::size_t{kLevels});
    EXPECT_EQ(matches, 1u);
    EXPECT_GE(batches, 6u) << "46 MB of names, at most 8 MiB a batch";
    remote.CloseProject(served);
}

}  // namespace
