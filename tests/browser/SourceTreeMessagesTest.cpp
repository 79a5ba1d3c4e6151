// What the source tree tells its view, and the view its own listeners (SourceTreeMessage): the
// work, the search, another project, and the failures its entries meet, which the entries
// report and the view presents: an alert for a project that cannot be opened and for a search
// ended by a lost server, the diagnostics alone for anything else.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "browser/SourceTreeMessage.h"
#include "support/SourceTreeFixture.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Faults.h"
#include "tesselui/Diagnostics.h"

namespace tesselui::testing {
namespace {

using Strings = std::vector<std::string>;
using tessel::faults::GetCallCount;
using tessel::faults::Inject;
using tessel::faults::InjectFrom;

std::string Describe(const SourceTreeMessage& message) {
    using Kind = SourceTreeMessage::Kind;
    switch (message.kind) {
        case Kind::kWork:
            return "work";
        case Kind::kSearch:
            return "search";
        case Kind::kProjectChange:
            return "project";
        case Kind::kFailure:
            break;
    }
    const char* step = "open";
    if (message.failure->step == SourceTreeFailure::Step::kSearch) {
        step = "search";
    } else if (message.failure->step == SourceTreeFailure::Step::kListing) {
        step = "listing";
    }
    char code[16];
    std::snprintf(code, sizeof code, "%08X",
                  static_cast<unsigned>(message.failure->error.errorCode));
    return std::string("failure ") + step + " " + code + " " +
           (message.failure->file.IsEmpty() ? "(no file)" : "file");
}

// Records what the view passes on, as lines, and the diagnostics the view sent meanwhile.
class MessageSpy : public SourceTreeListener, public DiagnosticsSink {
public:
    explicit MessageSpy(TesselTrackView& tree) : before(SetDiagnosticsSink(this)) {
        tree.GetSourceTreeNotifier().AddListener(this);
    }
    ~MessageSpy() override { SetDiagnosticsSink(before); }
    void ListenToMessage(const SourceTreeMessage& message) override {
        messages.push_back(Describe(message));
    }
    void Report(const Diagnostic& diagnostic) override {
        diagnostics.push_back(diagnostic.operation);
    }
    // The failures heard, in order.
    Strings Failures() const {
        Strings failures;
        for (const std::string& line : messages) {
            if (line.rfind("failure", 0) == 0) {
                failures.push_back(line);
            }
        }
        return failures;
    }

    Strings messages;
    Strings diagnostics;

private:
    DiagnosticsSink* before;
};

std::vector<TestItem> SmallProject() {
    return {Bin("Titles", {Source("Title 1"), Source("Title 2")}), Source("Opening")};
}

class SourceTreeMessagesTest : public SourceTreeFixture {
public:
    // For the cases' steps.
    using SourceTreeFixture::ClickTwisty;
    using SourceTreeFixture::Rows;
    using SourceTreeFixture::Settle;
    void Show() { ClickFileInBrowser(projects.Write("Small.kinemoproj", SmallProject())); }
    void Search(const std::u16string& text) {
        tree->SetSearchText(text);
        Settle();
    }
};

TEST_F(SourceTreeMessagesTest, AnOpenTellsItsWorkAndAnotherProjectIsToldBeforeTheTreeEmpties) {
    const moxcore::filesupport::File second =
        projects.Write("Second.kinemoproj", {Source("Other")});
    MessageSpy spy(*tree);
    Show();
    ASSERT_FALSE(spy.messages.empty());
    EXPECT_EQ(spy.messages.front(), "project");
    EXPECT_EQ(spy.messages.back(), "work");
    EXPECT_TRUE(spy.Failures().empty());

    // While the project of the message is told, the tree still shows the first one.
    struct RowsWhenTold : SourceTreeListener {
        explicit RowsWhenTold(SourceTreeMessagesTest& test) : test(test) {}
        void ListenToMessage(const SourceTreeMessage& message) override {
            if (message.kind == SourceTreeMessage::Kind::kProjectChange) {
                rows = test.Rows();
            }
        }
        SourceTreeMessagesTest& test;
        Strings rows;
    } told(*this);
    tree->GetSourceTreeNotifier().AddListener(&told);
    ClickFileInBrowser(second);
    EXPECT_EQ(told.rows, (Strings{"Titles", "Opening"}));
    EXPECT_EQ(Rows(), Strings{"Other"});
}

// One failure the tree meets: what the test does, what the view hears and what it presents.
struct FailureCase {
    const char* name;
    std::function<void(SourceTreeMessagesTest&)> act;
    Strings failures;
    std::size_t alerts;
    Strings diagnostics;
};

class FailureReportTest : public SourceTreeMessagesTest,
                          public ::testing::WithParamInterface<FailureCase> {};

// Each failure is reported once to the view, which shows the alert only where a person has
// nothing else to go by; the diagnostics get every one.
TEST_P(FailureReportTest, EntriesReportTheFailureAndTheViewPresentsIt) {
    const FailureCase& c = GetParam();
    MessageSpy spy(*tree);
    c.act(*this);
    EXPECT_EQ(spy.Failures(), c.failures);
    EXPECT_EQ(backend.GetAlerts().size(), c.alerts);
    EXPECT_EQ(spy.diagnostics, c.diagnostics);
}

namespace errors = tessel::errors;

INSTANTIATE_TEST_SUITE_P(
    Failures, FailureReportTest,
    ::testing::Values(FailureCase{"Open",
                                  [](SourceTreeMessagesTest& test) {
                                      Inject("Server.OpenProject",
                                             GetCallCount("Server.OpenProject") + 1,
                                             errors::kNotAProjectFile);
                                      test.Show();
                                  },
                                  {"failure open 80042303 file"},
                                  1,
                                  {"open project"}},
                      FailureCase{"Listing",
                                  [](SourceTreeMessagesTest& test) {
                                      test.Show();
                                      Inject("Container.GetFirstItem",
                                             GetCallCount("Container.GetFirstItem") + 1,
                                             errors::kNotAProjectFile);
                                      test.ClickTwisty("Titles");
                                  },
                                  {"failure listing 80042303 file"},
                                  0,
                                  {"list container"}},
                      FailureCase{"Search",
                                  [](SourceTreeMessagesTest& test) {
                                      test.Show();
                                      Inject("Project.Search", GetCallCount("Project.Search") + 1,
                                             errors::kNotAProjectFile);
                                      test.Search(u"title");
                                  },
                                  {"failure search 80042303 file"},
                                  0,
                                  {"search project"}},
                      FailureCase{"SearchWhoseServerIsLostTwice",
                                  [](SourceTreeMessagesTest& test) {
                                      test.Show();
                                      InjectFrom("Project.Search",
                                                 GetCallCount("Project.Search") + 1,
                                                 errors::kServerLost);
                                      test.Search(u"title");
                                  },
                                  {"failure search 80042329 file"},
                                  1,
                                  {"search project"}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tesselui::testing
