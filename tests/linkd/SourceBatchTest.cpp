// Many sources of a project looked up at once (Project::GetSources), on the embedded server and
// through the daemon: the same sources, failures and counted calls as GetSource one by one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LinkdFixture.h"
#include "RawClient.h"
#include "moxcore/utility/Guid.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Faults.h"
#include "tessel/Item.h"
#include "tessel/LinkError.h"
#include "tessel/Project.h"
#include "tessel/wire/Frame.h"

namespace {

using namespace tessel;
using linkdtest::LinkdFixture;
using moxcore::utility::Guid;
using tesseltest::SampleFile;

// Runs the same guids through Project::GetSources and through repeated GetSource calls, and
// compares the two as Outcome values: the names in order, the failure code and the number of
// counted calls. Batched and OneByOne each reset the fault counters first, so neither run sees the
// other's calls. Backends gives the comparing tests an embedded server and a daemon, each with its
// own project open, which the test itself must close. The last two tests use the daemon alone: one
// under fault rules of its own, one by reading the reply frames directly.
const Guid kOpening("a1000000-0000-4000-8000-000000000004");
const Guid kSpark("a1000000-0000-4000-8000-000000000007");
const Guid kFinal("a1000000-0000-4000-8000-000000000009");
const Guid kBin("a1000000-0000-4000-8000-000000000006");  // a container, not a source
const Guid kNowhere("a1000000-0000-4000-8000-000000000099");

// What a lookup gave, in a form to compare: each source's name, then the failure's code.
struct Outcome {
    std::vector<std::u16string> names;
    std::int32_t failure = 0;
    std::uint64_t calls = 0;  // Project.GetSource calls counted
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << outcome.names.size() << " found, failure " << outcome.failure << ", " << outcome.calls
         << " calls";
}

// The reference that Batched is held to. It stops at the first LinkError, so the failing call is
// counted but adds no name: a fault on the third call leaves two names and three calls.
Outcome OneByOne(const Project& project, const std::vector<Guid>& guids) {
    faults::ResetCounters();
    Outcome outcome;
    for (const Guid& guid : guids) {
        try {
            Source source = project.GetSource(guid);
            outcome.names.push_back(Item(source).GetName());
        } catch (const LinkError& error) {
            outcome.failure = error.errorCode;
            break;
        }
    }
    outcome.calls = faults::GetCallCount("Project.GetSource");
    return outcome;
}

// GetSources hands a failure back in the lookup instead of throwing it, next to the sources found
// before it, so there is nothing to catch here.
Outcome Batched(const Project& project, const std::vector<Guid>& guids) {
    faults::ResetCounters();
    SourceLookup lookup = project.GetSources(guids);
    Outcome outcome;
    outcome.calls = faults::GetCallCount("Project.GetSource");
    for (Source& source : lookup.sources) {
        outcome.names.push_back(Item(source).GetName());
    }
    // No failure becomes 0, the value that OneByOne leaves when nothing throws, so clean runs
    // compare equal.
    outcome.failure = lookup.failure ? lookup.failure->errorCode : 0;
    return outcome;
}

class SourceBatchTest : public LinkdFixture {
protected:
    // The embedded server and the daemon, each with the trailer open.
    struct Backend {
        const char* name;
        Server server;
        Project project;
    };
    std::vector<Backend> Backends() {
        std::vector<Backend> backends = {
            {"embedded", MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"}), {}},
            {"daemon", SocketServer(), {}}};
        // The projects are opened in a second step because OpenProject needs the server stored in
        // the same element.
        for (Backend& backend : backends) {
            backend.project = backend.server.OpenProject(SampleFile("Trailer.kinemoproj"));
        }
        return backends;
    }
};

TEST_F(SourceBatchTest, FindsWhatGetSourceFindsAndStopsWhereItWouldThrow) {
    // The repeated kOpening must come back twice: a batch may not merge duplicates. The empty list
    // must give no names, no failure and no counted calls.
    const struct {
        const char* what;
        std::vector<Guid> guids;
    } cases[] = {
        {"every one found", {kOpening, kSpark, kFinal, kOpening}},
        {"none asked for", {}},
        {"a missing one in the middle", {kSpark, kNowhere, kFinal}},
        {"a container first", {kBin, kOpening}},
        {"the last one missing", {kOpening, kFinal, kNowhere}},
    };
    for (Backend& backend : Backends()) {
        for (const auto& c : cases) {
            EXPECT_EQ(Batched(backend.project, c.guids), OneByOne(backend.project, c.guids))
                << backend.name << ": " << c.what;
        }
        // Equality alone would also hold if both ways went wrong alike, so one result is pinned to
        // literal values.
        const Outcome missing = Batched(backend.project, {kSpark, kNowhere, kFinal});
        EXPECT_EQ(missing.names, std::vector<std::u16string>{u"Spark Burst"}) << backend.name;
        EXPECT_EQ(missing.failure, errors::kSourceNotFound) << backend.name;
        backend.server.CloseProject(backend.project);
    }
}

TEST_F(SourceBatchTest, AnInjectedFaultFailsTheCallItNames) {
    const std::vector<Guid> guids = {kOpening, kSpark, kFinal, kOpening, kSpark};
    // In a rule, @3 hits the third call, @4+ the fourth and later ones, and @* every call. A
    // failing call is counted but finds nothing, so calls is found plus one. The delay fails
    // nothing and @9 lies past the five guids, so both of those rules find all five.
    const struct {
        const char* rule;
        std::size_t found;
        std::uint64_t calls;
    } cases[] = {
        {"Project.GetSource@3=0x80042302", 2, 3},  {"Project.GetSource@1=0x80042302", 0, 1},
        {"Project.GetSource@4+=0x80042302", 3, 4}, {"Project.GetSource@*=0x80042302", 0, 1},
        {"Project.GetSource@2=delay:1", 5, 5},     {"Project.GetSource@9=0x80042302", 5, 5},
    };
    for (Backend& backend : Backends()) {
        for (const auto& c : cases) {
            // Drops the previous case's rule, so that c.rule alone is in force.
            faults::Clear();
            faults::Load(c.rule);
            const Outcome batched = Batched(backend.project, guids);
            // The rule is loaded once for both runs. The counter reset at the start of each run
            // makes @3 mean the third call of that run, not the third since the rule was loaded.
            EXPECT_EQ(batched, OneByOne(backend.project, guids)) << backend.name << ": " << c.rule;
            EXPECT_EQ(batched.names.size(), c.found) << backend.name << ": " << c.rule;
            EXPECT_EQ(batched.calls, c.calls) << backend.name << ": " << c.rule;
            const bool fails = c.found < guids.size();
            // The code is held as a signed 32-bit value, in which 0x80042302 is negative; the cast
            // compares it as the unsigned number written in the rule.
            EXPECT_EQ(static_cast<std::uint32_t>(batched.failure), fails ? 0x80042302u : 0u)
                << backend.name << ": " << c.rule;
        }
        // Faults are global to the process, so the rule must go before the next backend or test
        // makes its calls.
        faults::Clear();
        backend.server.CloseProject(backend.project);
    }
}

TEST_F(SourceBatchTest, AProjectNotOpenOrUnlinkedFailsTheFirstCall) {
    for (Backend& backend : Backends()) {
        // The copy still names the project after the close, so the lookup reports kProjectNotOpen;
        // the default-built Project below belongs to no server and reports kNotLinked. Either way
        // one call is counted, even with two guids asked for.
        Project closed = backend.project;
        backend.server.CloseProject(backend.project);
        EXPECT_EQ(Batched(closed, {kOpening, kSpark}), (Outcome{{}, errors::kProjectNotOpen, 1}))
            << backend.name;
    }
    EXPECT_EQ(Batched(Project(), {kOpening}), (Outcome{{}, errors::kNotLinked, 1}));
}

// More sources than one request carries go in several requests, with the same result.
TEST_F(SourceBatchTest, ALongBatchSpansRequests) {
    std::vector<Guid> guids;
    // Two full requests and a third one of three guids.
    for (std::size_t i = 0; i < 2 * wire::kMaxRequestGuids + 3; ++i) {
        guids.push_back(i % 2 == 0 ? kOpening : kSpark);
    }
    // A guid used nowhere else in the list, so the last name shows that the tail of the third
    // request arrived in its place.
    guids.back() = kFinal;
    for (Backend& backend : Backends()) {
        const Outcome all = Batched(backend.project, guids);
        EXPECT_EQ(all.names.size(), guids.size()) << backend.name;
        EXPECT_EQ(all.calls, guids.size()) << backend.name;
        EXPECT_EQ(all.names.back(), u"Final Logo") << backend.name;
        // One missing in the second request: the third is never asked for.
        guids[wire::kMaxRequestGuids + 5] = kNowhere;
        EXPECT_EQ(Batched(backend.project, guids), OneByOne(backend.project, guids))
            << backend.name;
        // Both backends share this vector, and the next one starts by expecting every lookup to
        // succeed.
        guids[wire::kMaxRequestGuids + 5] = kSpark;
        backend.server.CloseProject(backend.project);
    }
}

// The daemon counts each source it serves under its own rules, as it counts GetSource requests.
TEST_F(SourceBatchTest, TheDaemonsRulesCountEachSource) {
    // The old daemon must be gone before the new one is built, since a second daemon on the same
    // socket refuses to start. Assigning alone would construct the new one while the old still
    // runs.
    daemon.reset();
    // The rule is set in the daemon's environment, not loaded in this process, so the failure with
    // code 7 has to come back over the socket.
    daemon = std::make_unique<linkdtest::DaemonProcess>(
        linkdtest::DaemonSetup{socket, {}, {}, {{"TESSEL_FAULTS", "Project.GetSource@3=7"}}});
    const Server server = SocketServer();
    Project project = server.OpenProject(SampleFile("Trailer.kinemoproj"));
    const Outcome outcome = Batched(project, {kOpening, kSpark, kFinal, kOpening});
    EXPECT_EQ(outcome.names, (std::vector<std::u16string>{u"Opening Shot", u"Spark Burst"}));
    EXPECT_EQ(outcome.failure, 7);
    // The fourth source and the next request come after the daemon's third call.
    EXPECT_EQ(Batched(project, {kFinal}).names, std::vector<std::u16string>{u"Final Logo"});
    server.CloseProject(project);
}

// On the wire: one request, and the sources before a failure come before its error frame.
TEST_F(SourceBatchTest, TheReplyRunsItemFramesThenTheFailure) {
    linkdtest::RawClient client(socket);
    const wire::Reply opened =
        client.OpenProject(u"Kinemo", SampleFile("Trailer.kinemoproj").GetPath());
    ASSERT_EQ(opened.error, 0) << opened.detail;

    wire::Request sources;
    sources.operation = wire::Operation::kGetSources;
    sources.server = u"Kinemo";
    sources.project = opened.number;
    // kSpark exists but follows the missing guid, so any answer for it would show that the daemon
    // went on after the failure.
    sources.guids = {kOpening, kFinal, kNowhere, kSpark};
    client.SendRequest(sources);
    const wire::Reply found = client.Receive();
    EXPECT_EQ(found.error, 0);
    // The flag announces another frame, here the one that carries the error.
    EXPECT_TRUE(found.more);
    ASSERT_EQ(found.items.size(), 2u);
    EXPECT_EQ(found.items[1].name, u"Final Logo");
    const wire::Reply failure = client.Receive();
    EXPECT_EQ(failure.error, errors::kSourceNotFound);
    EXPECT_NE(failure.detail.find("a1000000-0000-4000-8000-000000000099"), std::string::npos)
        << failure.detail;
    EXPECT_FALSE(client.HasReply()) << "nothing after the failure";

    // An empty request still gets exactly one reply, without items and with more unset. It also
    // shows that the connection serves on after a failed lookup.
    sources.guids = {};
    client.SendRequest(sources);
    const wire::Reply none = client.Receive();
    EXPECT_EQ(none.error, 0);
    EXPECT_FALSE(none.more);
    EXPECT_TRUE(none.items.empty());
}

}  // namespace
