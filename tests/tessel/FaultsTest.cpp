// Fault injection through the API and through TESSEL_FAULTS.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "TesselTestSupport.h"
#include "support/LinkErrorCode.h"
#include "tessel/BuiltInServers.h"
#include "tessel/Container.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Faults.h"
#include "tessel/Item.h"
#include "tessel/LinkError.h"

namespace {

using namespace tessel;
using tesseltest::SampleFile;

using testsupport::ThrownCode;

// Each test starts with no rule and every counter at zero: the test main clears both after
// each test.
class FaultsTest : public ::testing::Test {
protected:
    // The outcome of `calls` calls of `call`, in order.
    static std::vector<std::optional<std::int32_t>> Outcomes(const std::function<void()>& call,
                                                             int calls) {
        // ThrownCode gives the code a call threw, or nullopt when it threw nothing, so entry i
        // describes call i + 1. Rules count calls from 1, so a rule for call 2 shows up in
        // outcomes[1].
        std::vector<std::optional<std::int32_t>> outcomes;
        for (int i = 0; i < calls; ++i) {
            outcomes.push_back(ThrownCode(call));
        }
        return outcomes;
    }

    // Open counts are compared with absolute numbers such as 0 and 1, so a test must close each
    // project it opens.
    Server kinemo = GetBuiltInServers()[0];
};

// Walks the top container with a fault set on the third GetNextItem. The calls that open the
// project, get the root and get the first item run under their own names and do not move this
// counter.
TEST_F(FaultsTest, InjectedCallThrowsDuringAWalk) {
    Project project = kinemo.OpenProject(SampleFile("Trailer.kinemoproj"));
    faults::Inject("Container.GetNextItem", 3, errors::kServerUnavailable);
    Item root = project.GetRootItem();
    Container top(root);
    Item item = top.GetFirstItem();
    // Calls 1 and 2 of GetNextItem, still below the rule's call number, bring the walk to
    // "Effects".
    item = top.GetNextItem(item);
    item = top.GetNextItem(item);
    EXPECT_EQ(item.GetName(), u"Effects");
    EXPECT_EQ(ThrownCode([&] { top.GetNextItem(item); }), errors::kServerUnavailable);
    // The failed call assigned nothing, so item is still "Effects" and the walk can go on from it.
    // This is call 4, past the rule.
    EXPECT_EQ(top.GetNextItem(item).GetName(), u"Final Logo") << "only the third call fails";
    // Two good steps, the failed one and the retry make 4: a call that throws the injected code is
    // counted too.
    EXPECT_EQ(faults::GetCallCount("Container.GetNextItem"), 4u);
    kinemo.CloseProject(project);
}

// Uses the open count to show that an injected error leaves no half-done work, first for an open,
// then for a close.
TEST_F(FaultsTest, FaultComesBeforeTheWork) {
    faults::Inject("Server.OpenProject", 1, 5);
    EXPECT_EQ(ThrownCode([&] { kinemo.OpenProject(SampleFile("Trailer.kinemoproj")); }), 5);
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 0u);

    // The rule for call 1 is still set, but this is the second OpenProject, so it works without
    // clearing anything.
    Project project = kinemo.OpenProject(SampleFile("Trailer.kinemoproj"));
    faults::Inject("Server.CloseProject", 1, errors::kServerUnavailable);
    EXPECT_EQ(ThrownCode([&] { kinemo.CloseProject(project); }), errors::kServerUnavailable);
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 1u) << "a failed close leaves the project open";
    // The same handle must still be linked after the failed close, or this retry would throw
    // instead of closing the project.
    kinemo.CloseProject(project);
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 0u);
}

TEST_F(FaultsTest, InjectedCodeWinsOverTheHandlesOwnError) {
    faults::Inject("Server.GetServerName", 1, errors::kServerUnavailable);
    // A default Server has no backend and would throw kNoServer by itself. Getting the injected
    // code shows that the fault is looked up before the handle is checked.
    EXPECT_EQ(ThrownCode([] { Server().GetServerName(); }), errors::kServerUnavailable);
    // Call 2 has no rule, so the handle's own error comes through.
    EXPECT_EQ(ThrownCode([] { Server().GetServerName(); }), errors::kNoServer);
}

// Runs a table of operations, each three times with a fault on the second call. The names must
// match the registry's exactly, since Inject and GetCallCount throw on an unknown one. A new
// operation needs a row here to be covered.
TEST_F(FaultsTest, EveryOperationIsCountedAndCanFail) {
    Project project = kinemo.OpenProject(SampleFile("Trailer.kinemoproj"));
    Item root = project.GetRootItem();
    Container top(root);
    const Item first = top.GetFirstItem();
    const moxcore::utility::Guid spark("a1000000-0000-4000-8000-000000000007");
    // Opening this path fails by itself, so the three OpenProject calls leave no extra project
    // open.
    const moxcore::filesupport::File missing(std::u16string(u"/nonexistent/x.kinemoproj"));
    // The lambdas hold references to the handles above, so they must run while the project is open
    // and these locals are alive.
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"Server.GetServerName", [&] { kinemo.GetServerName(); }},
        {"Server.GetSourceKind", [&] { kinemo.GetSourceKind(); }},
        {"Server.GetProjectExtensions", [&] { kinemo.GetProjectExtensions(); }},
        {"Server.OpenProject", [&] { kinemo.OpenProject(missing); }},
        {"Server.CloseProject",
         [&] {
             // Closing an unlinked project fails by itself and leaves the real one open, which the
             // Project, Container and Item rows further down still need.
             Project unlinked;
             kinemo.CloseProject(unlinked);
         }},
        {"Project.GetFile", [&] { project.GetFile(); }},
        {"Project.GetSource", [&] { project.GetSource(spark); }},
        {"Project.GetRootItem", [&] { project.GetRootItem(); }},
        {"Container.GetFirstItem", [&] { top.GetFirstItem(); }},
        {"Container.GetNextItem", [&] { top.GetNextItem(first); }},
        {"Item.GetName", [&] { first.GetName(); }},
        {"Item.GetGuid", [&] { first.GetGuid(); }},
        {"Item.GetType", [&] { first.GetType(); }},
    };
    // The setup above has already been counted. GetFirstItem ran once, for example, so without
    // this reset the rule for call 2 would hit outcomes[0] instead of outcomes[1].
    faults::ResetCounters();
    for (const auto& [name, call] : operations) {
        // 0x1234 only has to differ from the codes these operations throw by themselves.
        faults::Inject(name, 2, 0x1234);
        const auto outcomes = Outcomes(call, 3);
        // Compared with the injected code rather than with success, because some rows, such as
        // opening the missing file, fail on each call for their own reason.
        EXPECT_NE(outcomes[0], 0x1234) << name;
        EXPECT_EQ(outcomes[1], 0x1234) << name;
        EXPECT_NE(outcomes[2], 0x1234) << name;
        // Exactly 3 since the reset also shows that no earlier row added to this operation's
        // counter.
        EXPECT_EQ(faults::GetCallCount(name), 3u) << name;
    }
    faults::Clear();
    kinemo.CloseProject(project);
}

TEST_F(FaultsTest, InjectFromFailsEveryLaterCallUntilCleared) {
    // Where Inject hits one call, InjectFrom hits its call number and those after it: of the four
    // calls below, 1 works and 2, 3 and 4 fail.
    faults::InjectFrom("Server.GetSourceKind", 2, errors::kServerUnavailable);
    const auto failing = std::optional<std::int32_t>(errors::kServerUnavailable);
    EXPECT_EQ(Outcomes([&] { kinemo.GetSourceKind(); }, 4),
              (std::vector<std::optional<std::int32_t>>{std::nullopt, failing, failing, failing}));
    // Firing does not use the rule up, so it has to be removed before the next call can work.
    faults::Clear();
    EXPECT_EQ(ThrownCode([&] { kinemo.GetSourceKind(); }), std::nullopt);
}

// Shows that rules and counters are separate: a rule stays in place after it has fired, and
// resetting the counters makes it match again.
TEST_F(FaultsTest, ResetCountersStartsCallNumbersAgain) {
    faults::Inject("Server.GetServerName", 1, 9);
    EXPECT_EQ(ThrownCode([&] { kinemo.GetServerName(); }), 9);
    EXPECT_EQ(ThrownCode([&] { kinemo.GetServerName(); }), std::nullopt);
    // Sets the counter back to 0 but keeps the rule, so the next call is number 1 again and throws
    // 9 a second time.
    faults::ResetCounters();
    EXPECT_EQ(faults::GetCallCount("Server.GetServerName"), 0u);
    EXPECT_EQ(ThrownCode([&] { kinemo.GetServerName(); }), 9);
}

// Call numbers start at 1, a code of 0 is refused, and operation names are case-sensitive. Asking
// for the count of an unknown name throws instead of giving 0.
TEST_F(FaultsTest, TheApiRefusesBadRules) {
    EXPECT_THROW(faults::Inject("Server.Bogus", 1, 5), std::invalid_argument);
    EXPECT_THROW(faults::Inject("Server.GetServerName", 0, 5), std::invalid_argument);
    EXPECT_THROW(faults::Inject("Server.GetServerName", 1, 0), std::invalid_argument);
    EXPECT_THROW(faults::InjectFrom("server.getservername", 1, 5), std::invalid_argument);
    EXPECT_THROW(faults::GetCallCount("Nope"), std::invalid_argument);
    // This is the first GetServerName call, the one a wrongly kept rule for call 1 would hit.
    EXPECT_EQ(ThrownCode([&] { kinemo.GetServerName(); }), std::nullopt);
}

TEST_F(FaultsTest, ADelayWaitsThenTheCallProceeds) {
    using std::chrono::milliseconds;
    faults::InjectDelay("Server.OpenProject", 1, milliseconds(40));
    // The steady clock cannot be set back during the wait. Only the lower bound is tested, since a
    // busy machine may take any time longer than the delay.
    const auto start = std::chrono::steady_clock::now();
    Project project = kinemo.OpenProject(SampleFile("Trailer.kinemoproj"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(40));
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 1u) << "a delayed call still does its work";
    kinemo.CloseProject(project);

    // A negative delay, a call number of 0 and an unknown operation are refused; a delay of 0 is
    // valid, as the next test shows.
    EXPECT_THROW(faults::InjectDelay("Server.OpenProject", 1, milliseconds(-1)),
                 std::invalid_argument);
    EXPECT_THROW(faults::InjectDelay("Server.OpenProject", 0, milliseconds(5)),
                 std::invalid_argument);
    EXPECT_THROW(faults::InjectDelay("Nope", 1, milliseconds(5)), std::invalid_argument);
}

TEST_F(FaultsTest, ADelayAppliesWhereverItIsListed) {
    using std::chrono::milliseconds;
    // Error first, delay second: the call still waits, then throws.
    for (const std::string text : {"Server.GetServerName@1=7;Server.GetServerName@1=delay:60",
                                   "Server.GetServerName@1=delay:60;Server.GetServerName@1=7"}) {
        // Both lists speak of call 1, so the second needs the first one's rules gone and the
        // counter back at 0.
        faults::Clear();
        faults::ResetCounters();
        faults::Load(text);
        const auto start = std::chrono::steady_clock::now();
        // One call has to show both effects: the code from the error rule and, on the next line,
        // the wait from the delay rule.
        EXPECT_EQ(ThrownCode([&] { kinemo.GetServerName(); }), 7) << text;
        EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(60)) << text;
    }
    // A zero delay is a rule that waits not at all, given either way.
    faults::Clear();
    faults::InjectDelay("Server.GetServerName", 1, milliseconds(0), true);
    faults::Load("Server.GetSourceKind@1=delay:0");
    EXPECT_EQ(ThrownCode([&] { kinemo.GetServerName(); }), std::nullopt);
    EXPECT_EQ(ThrownCode([&] { kinemo.GetSourceKind(); }), std::nullopt);
}

TEST_F(FaultsTest, ADelayedCallHoldsUpNoOtherThread) {
    // The delayed call waits on a thread of its own; this thread's calls are counted and answered
    // meanwhile, which they could not be if the wait held the registry's lock.
    faults::Load("Server.GetServerName@1=delay:1500");
    std::atomic<bool> finished{false};
    // The thread gets its own copy of the server handle but a reference to finished, so it must be
    // joined before finished goes out of scope.
    std::thread slow([server = kinemo, &finished] {
        server.GetServerName();
        finished = true;
    });
    // Waits until the other thread is inside its call. This ends early only because a call is
    // counted before its delay begins; if it were counted afterwards, the check of finished below
    // would fail.
    while (faults::GetCallCount("Server.GetServerName") == 0) {
        std::this_thread::yield();
    }
    // Adding a rule and making a counted call both use the registry while the other thread waits.
    faults::Inject("Server.GetSourceKind", 1, 5);
    EXPECT_EQ(ThrownCode([&] { kinemo.GetSourceKind(); }), 5);
    // Holds only while the lines above take much less than the 1500 ms delay, so keep slow work
    // out of them.
    EXPECT_FALSE(finished);
    // The checks above are EXPECT and not ASSERT so that this line is reached: destroying a thread
    // that is still joinable ends the whole process.
    slow.join();
    EXPECT_TRUE(finished);
}

using Outcome = std::optional<std::int32_t>;
// An outcome without a code: the call returned normally.
const Outcome kOk = std::nullopt;

// One rule list with the outcomes it must give. The two operations are counted apart, so both
// vectors start at call 1.
struct RuleListCase {
    std::string text;
    // Outcomes of three GetServerName calls, then of three GetSourceKind calls.
    std::vector<Outcome> names;
    std::vector<Outcome> kinds;
};

// Covers the rule syntax: "@2" is one call, "@2+" that call and the later ones, "@*" each call.
// Spaces and empty entries between semicolons are ignored.
TEST_F(FaultsTest, LoadReadsGoodRuleLists) {
    const std::int32_t lost = errors::kServerUnavailable;
    // Codes are 32-bit patterns, so 4294967295 reads as -1. When several error rules fit a call,
    // the first listed wins: "@1+=3" before "@2=4" gives 3, 3, 3. Delays do not compete with
    // errors: "@*=delay:1" before "@3=8" still lets call 3 throw 8.
    const std::vector<RuleListCase> cases = {
        {"", {kOk, kOk, kOk}, {kOk, kOk, kOk}},
        {"Server.GetServerName@2=0x800706BA", {kOk, lost, kOk}, {kOk, kOk, kOk}},
        {"Server.GetServerName@1=5;Server.GetSourceKind@3=6", {5, kOk, kOk}, {kOk, kOk, 6}},
        {"Server.GetSourceKind@2+=-7", {kOk, kOk, kOk}, {kOk, -7, -7}},
        {" Server.GetServerName @ 3 = 0X10 ; ;", {kOk, kOk, 16}, {kOk, kOk, kOk}},
        {"Server.GetServerName@1=4294967295", {-1, kOk, kOk}, {kOk, kOk, kOk}},
        {"Server.GetServerName@1=-2147483648", {INT32_MIN, kOk, kOk}, {kOk, kOk, kOk}},
        {"Server.GetServerName@2=1;Server.GetServerName@2=2", {kOk, 1, kOk}, {kOk, kOk, kOk}},
        {"Server.GetServerName@1+=3;Server.GetServerName@2=4", {3, 3, 3}, {kOk, kOk, kOk}},
        {"Server.GetServerName@*=9", {9, 9, 9}, {kOk, kOk, kOk}},
        {"Server.GetSourceKind@ * =0x800706BA", {kOk, kOk, kOk}, {lost, lost, lost}},
        {"Server.GetServerName@2=delay:1", {kOk, kOk, kOk}, {kOk, kOk, kOk}},
        {"Server.GetServerName@*=delay:1;Server.GetServerName@3=8", {kOk, kOk, 8}, {kOk, kOk, kOk}},
        {"Server.GetServerName@2=8;Server.GetServerName@*=delay:1", {kOk, 8, kOk}, {kOk, kOk, kOk}},
        {"Server.GetServerName@2=delay:0", {kOk, kOk, kOk}, {kOk, kOk, kOk}},
        {"Server.GetServerName@*=delay:0;Server.GetSourceKind@1=3", {kOk, kOk, kOk}, {3, kOk, kOk}},
    };
    for (const RuleListCase& c : cases) {
        // Each case counts from call 1 and must not see the rules of the case before it.
        faults::Clear();
        faults::ResetCounters();
        faults::Load(c.text);
        EXPECT_EQ(Outcomes([&] { kinemo.GetServerName(); }, 3), c.names) << c.text;
        EXPECT_EQ(Outcomes([&] { kinemo.GetSourceKind(); }, 3), c.kinds) << c.text;
    }
}

TEST_F(FaultsTest, LoadRefusesBadRuleListsAndAddsNothing) {
    // The list holds missing parts, bad call numbers and bad values. 0x100000000 and 4294967296
    // are both one more than 32 bits can hold, and -2147483649 is one below INT32_MIN. In the last
    // entry a good first rule does not save the list.
    for (const std::string text : {
             "Server.GetServerName",
             "Server.GetServerName=5",
             "Server.GetServerName@=5",
             "Server.GetServerName@1",
             "Server.GetServerName@1=",
             "Server.GetServerName@0=5",
             "Server.GetServerName@1=0",
             "Server.GetServerName@-1=5",
             "Server.GetServerName@x=5",
             "Server.GetServerName@1++=5",
             "Server.GetServerName@1=12abc",
             "Server.GetServerName@1=0x",
             "Server.GetServerName@1=0x100000000",
             "Server.GetServerName@1=4294967296",
             "Server.GetServerName@1=-2147483649",
             "Server.GetServerName@**=5",
             "Server.GetServerName@*+=5",
             "Server.GetServerName@1=delay:",
             "Server.GetServerName@1=delay:-5",
             "Server.GetServerName@1=delay:5ms",
             "Server.GetServerName@1=delay:86400001",
             "Server.GetServerName@1=wait:5",
             "Server.GetServerName@99999999999999999999=5",
             "Bogus.Operation@1=5",
             "@1=5",
             "Server.GetServerName@1=5;Server.Nope@1=5",
         }) {
        EXPECT_THROW(faults::Load(text), std::invalid_argument) << text;
        EXPECT_EQ(ThrownCode([&] { kinemo.GetServerName(); }), kOk) << text << " added a rule";
    }
}

// TESSEL_FAULTS is read once per process, so each case runs in a fresh process of its own.
class FaultsEnvironmentTest : public ::testing::Test {
protected:
    // In this style the child runs the test program again from its start instead of only forking,
    // so it has not yet read the variable. A forked child would inherit whatever the parent had
    // already read.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    // Keeps the variable from reaching processes started by later tests.
    void TearDown() override { unsetenv("TESSEL_FAULTS"); }
};

// In the child: exits 0 when the first three GetServerName calls give `expected`.
[[noreturn]] void CheckNames(const std::vector<Outcome>& expected) {
    const Server server = GetBuiltInServers()[0];
    std::vector<Outcome> outcomes;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        outcomes.push_back(ThrownCode([&] { server.GetServerName(); }));
    }
    // The exit status is how the result reaches the parent process, which cannot see the child's
    // outcomes.
    std::exit(outcomes == expected ? 0 : 1);
}

TEST_F(FaultsEnvironmentTest, AGoodRuleListApplies) {
    setenv("TESSEL_FAULTS", "Server.GetServerName@2=0x800706BA;Server.OpenProject@1=5", 1);
    EXPECT_EXIT(CheckNames({kOk, errors::kServerUnavailable, kOk}), ::testing::ExitedWithCode(0),
                "");
}

TEST_F(FaultsEnvironmentTest, IsReadOnceOnly) {
    // The child changes the variable after its first call. Were it read again, the second call
    // would match "@2=3" and fail; it must work, because the first list stays in force.
    setenv("TESSEL_FAULTS", "Server.GetServerName@1=3", 1);
    EXPECT_EXIT(
        {
            const Server server = GetBuiltInServers()[0];
            const bool firstFails = ThrownCode([&] { server.GetServerName(); }) == 3;
            setenv("TESSEL_FAULTS", "Server.GetServerName@2=3", 1);
            const bool secondWorks = ThrownCode([&] { server.GetServerName(); }) == kOk;
            std::exit(firstFails && secondWorks ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FaultsEnvironmentTest, ClearRemovesItsRules) {
    // This rule would fail each GetServerName call, so two good outcomes after Clear show that it
    // is gone and is not loaded again by the calls that follow.
    setenv("TESSEL_FAULTS", "Server.GetServerName@1+=3", 1);
    EXPECT_EXIT(
        {
            faults::Clear();
            CheckNames({kOk, kOk});
        },
        ::testing::ExitedWithCode(0), "");
}

// Load throws on a bad list, but a bad environment variable must not break the program: the child
// gets a message on stderr and runs without rules. The second list starts with a good rule for
// call 1, which must be dropped too.
TEST_F(FaultsEnvironmentTest, AMalformedRuleListIsReportedAndIgnored) {
    for (const char* text :
         {"garbage", "Server.GetServerName@1=5;Nope@1=1", "@@@=;;=", "Server.GetServerName@0=5"}) {
        // The last argument makes setenv replace the text of the previous round.
        setenv("TESSEL_FAULTS", text, 1);
        EXPECT_EXIT(CheckNames({kOk, kOk}), ::testing::ExitedWithCode(0), "TESSEL_FAULTS ignored")
            << text;
    }
}

}  // namespace
