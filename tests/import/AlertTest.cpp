/*
 * Pins down where a caution alert goes: to the presenter when one is set, otherwise into AlertLog.
 * Both are reached through static calls, so their state outlives a single test body and each test
 * counts on starting clean. The tests show an alert and then check both sides, the one that should
 * have it and the one that should not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RecordingAlertPresenter.h"
#include "vell/uisupport/Alert.h"
#include "vell/uisupport/AlertLog.h"

namespace tesselui::testing {
namespace {

using testsupport::RecordingAlertPresenter;
using vell::uisupport::Alert;
using vell::uisupport::AlertKind;
using vell::uisupport::AlertLog;
using vell::uisupport::AlertRecord;

// Each test starts with no presenter and an empty log: the test main puts both back after each
// test.
class AlertTest : public ::testing::Test {};

TEST_F(AlertTest, WithoutPresenterAlertsAreRecordedInOrder) {
    Alert::ShowCaution(u"T1", u"M1", nullptr);
    Alert::ShowCaution(u"T2", u"", nullptr);

    // The last field tells whether a parent was given: false for the null parents here, true in
    // the presenter test.
    const std::vector<AlertRecord> expected = {{AlertKind::kCaution, u"T1", u"M1", false},
                                               {AlertKind::kCaution, u"T2", u"", false}};
    // Get leaves the records in place, so Take must still return the same two. Take also empties
    // the log.
    EXPECT_EQ(AlertLog::Get(), expected);
    EXPECT_EQ(AlertLog::Take(), expected);
    EXPECT_TRUE(AlertLog::Get().empty());
}

TEST_F(AlertTest, PresenterReceivesTheAlertInsteadOfTheLog) {
    RecordingAlertPresenter presenter;
    EXPECT_EQ(Alert::SetPresenter(&presenter), nullptr);
    EXPECT_EQ(Alert::GetPresenter(), &presenter);
    // The pointer only has to be non-null and recognisable: this test compares its address and
    // does not use it as a node.
    auto* parent = reinterpret_cast<moxui::ui::UI_Node*>(&presenter);

    Alert::ShowCaution(u"Title", u"Message", parent);

    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0], (AlertRecord{AlertKind::kCaution, u"Title", u"Message", true}));
    EXPECT_EQ(presenter.parents[0], parent);
    EXPECT_TRUE(AlertLog::Get().empty());
}

TEST_F(AlertTest, SetPresenterReturnsThePreviousOne) {
    RecordingAlertPresenter first;
    RecordingAlertPresenter second;
    Alert::SetPresenter(&first);
    EXPECT_EQ(Alert::SetPresenter(&second), &first);
    Alert::ShowCaution(u"T", u"M", nullptr);
    EXPECT_EQ(Alert::SetPresenter(nullptr), &second);
    Alert::ShowCaution(u"T", u"M", nullptr);

    EXPECT_TRUE(first.shown.empty());
    EXPECT_EQ(second.shown.size(), 1u);
    // One record: the second alert, shown after the presenter was removed.
    EXPECT_EQ(AlertLog::Get().size(), 1u);
}

TEST_F(AlertTest, LogKeepsTheNewestRecordsWithinItsCapacity) {
    const std::size_t extra = 5;
    // The letter is i % 26 and the number of dots is i / 26, so messages differ: 0 gives "A", 27
    // gives "B.".
    for (std::size_t i = 0; i < AlertLog::kCapacity + extra; ++i) {
        Alert::ShowCaution(
            u"T",
            std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + std::u16string(i / 26, u'.'),
            nullptr);
    }
    const std::vector<AlertRecord> kept = AlertLog::Get();
    ASSERT_EQ(kept.size(), AlertLog::kCapacity);
    // With five extra alerts, numbers 0 to 4 are dropped and number 5, letter F, becomes the
    // oldest kept.
    EXPECT_EQ(AlertLog::DroppedCount(), extra);
    // The oldest kept is the one shown right after the dropped ones.
    EXPECT_EQ(kept.front().message.front(), static_cast<char16_t>(u'A' + extra % 26));
    // Clear resets the dropped count as well as the records.
    AlertLog::Clear();
    EXPECT_EQ(AlertLog::DroppedCount(), 0u);
}

}  // namespace
}  // namespace tesselui::testing
