/*
 * Checks which title, message and details line an alert carries after a link error or a plain
 * message is reported. Each test calls ReportLinkError or ReportErrorMessage, then reads the
 * result with AlertLog::Take(). The loops count on Take() emptying the log, since they expect a
 * fixed number of alerts on every pass. The last test loads another locale first and expects both
 * texts to follow it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ClipTestSupport.h"
#include "import/shared/ErrorReporting.h"
#include "moxcore/config/Localizer.h"
#include "moxcore/utility/UnicodeString.h"
#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"
#include "vell/uisupport/Alert.h"
#include "vell/uisupport/AlertLog.h"

namespace tesselui::testing {
namespace {

using vell::uisupport::AlertLog;
using vell::uisupport::AlertRecord;

const std::u16string kTitle = u"Tessel Error";
const std::u16string kGeneric = u"An Orvane Tessel error occurred.";

// Alerts go to the log: the test main leaves no presenter installed and empties the log after
// each test.
class ErrorReportingTest : public ::testing::Test {};

TEST_F(ErrorReportingTest, LinkErrorOfAnyCodeShowsTheSameTwoTexts) {
    // Zero, negative and positive codes stand beside the named ones, so a special case for a
    // single value or sign would show up here.
    const std::vector<std::int32_t> codes = {0,
                                             -1,
                                             5,
                                             tessel::errors::kNoServer,
                                             tessel::errors::kFileNotFound,
                                             tessel::errors::kServerUnavailable};
    for (std::int32_t code : codes) {
        ReportLinkError(tessel::LinkError(code, "detail that must not be shown"));
        const std::vector<AlertRecord> alerts = AlertLog::Take();
        // ASSERT rather than EXPECT, because the next lines index alerts[0], which must not happen
        // on an empty vector.
        ASSERT_EQ(alerts.size(), 1u) << code;
        EXPECT_EQ(alerts[0].title, kTitle) << code;
        EXPECT_EQ(alerts[0].message, kGeneric) << code;
        EXPECT_FALSE(alerts[0].hadParent);
    }
}

TEST_F(ErrorReportingTest, MessageIsShownUnchangedOrReplacedWhenEmpty) {
    struct Case {
        std::u16string message;
        std::u16string shown;
    };
    // Only the empty message falls back to the generic text. Outer spaces and the newline are
    // kept, and a message that looks like a localisation key with its default text is shown
    // literally instead of being looked up.
    const std::vector<Case> cases = {
        {u"", kGeneric},
        {u"Disk full.", u"Disk full."},
        {u"  padded\n", u"  padded\n"},
        {u"$$$/tesselui/errutil/ErrTitle=not localised again",
         u"$$$/tesselui/errutil/ErrTitle=not localised again"},
    };
    for (const Case& c : cases) {
        ReportErrorMessage(c.message);
        const std::vector<AlertRecord> alerts = AlertLog::Take();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, kTitle);
        EXPECT_EQ(alerts[0].message, c.shown);
    }
}

TEST_F(ErrorReportingTest, TheFileConcernedIsTheDetailsLineAndTheTextStaysAsItIs) {
    struct Case {
        const char* what;
        moxcore::filesupport::File file;
        std::u16string details;
    };
    // A default File gives empty details. The endless path has 1 + 100000 + 15 = 100016 characters
    // and is cut to 4096: one ellipsis, 4080 of the p's and the 15 characters of
    // "/Cut.kinemoproj".
    const std::vector<Case> cases = {
        {"no file", {}, u""},
        {"a project file",
         moxcore::filesupport::File(std::filesystem::path("/srv/Ana/Cut 3.kinemoproj")),
         u"/srv/Ana/Cut 3.kinemoproj"},
        // A name that is not UTF-8 is shown as the browser shows it, with its bad byte replaced.
        // A path longer than any file system allows keeps its end, with its file's name.
        {"an endless path",
         moxcore::filesupport::File(u"/" + std::u16string(100000, u'p') + u"/Cut.kinemoproj"),
         u"\u2026" + std::u16string(4096 - 1 - 15, u'p') + u"/Cut.kinemoproj"},
        {"a name of bytes",
         moxcore::filesupport::File(std::filesystem::path("/srv/Bad\xff.kinemoproj")),
         u"/srv/Bad\uFFFD.kinemoproj"},
    };
    for (const Case& c : cases) {
        const ErrorContext context{"open project", c.file};
        // The order matters below: alerts[0] is the link error and alerts[1] the plain message.
        // Both get the same context, and neither "open project" nor "ENOSPC" may turn up in the
        // title, message or details.
        ReportLinkError(tessel::LinkError(tessel::errors::kFileNotFound), context);
        ReportErrorMessage(u"Disk full.", context, "ENOSPC");
        const std::vector<AlertRecord> alerts = AlertLog::Take();
        ASSERT_EQ(alerts.size(), 2u) << c.what;
        EXPECT_EQ(alerts[0].message, kGeneric) << c.what;
        EXPECT_EQ(alerts[1].message, u"Disk full.") << c.what;
        for (const AlertRecord& alert : alerts) {
            EXPECT_EQ(alert.title, kTitle) << c.what;
            EXPECT_EQ(alert.details, c.details) << c.what;
        }
    }
}

TEST_F(ErrorReportingTest, TextsComeFromTheLoadedLocale) {
    const std::filesystem::path locales = SourceDir() / "import" / "locales";
    // The reports look their texts up in this shared Localizer, so the file has to be loaded
    // before them. The English constants above do not apply in this test.
    moxcore::config::Localizer::Get().LoadFile(moxcore::filesupport::File(locales / "fr_FR.txt"),
                                               "fr_FR");

    ReportLinkError(tessel::LinkError(tessel::errors::kFileNotFound));
    // The empty message selects the generic text, so both alerts can be held to the same French
    // strings.
    ReportErrorMessage(u"");
    const std::vector<AlertRecord> alerts = AlertLog::Take();

    ASSERT_EQ(alerts.size(), 2u);
    for (const AlertRecord& alert : alerts) {
        EXPECT_EQ(alert.title, u"Erreur Tessel");
        EXPECT_EQ(alert.message, u"Une erreur Orvane Tessel s'est produite.");
    }
}

}  // namespace
}  // namespace tesselui::testing
