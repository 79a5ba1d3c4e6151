// Caution alerts: through an installed presenter, on the display backend, or into the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moxui/backend/HeadlessBackend.h"
#include "moxui/ui/UI_Node.h"
#include "support/RecordingAlertPresenter.h"
#include "vell/uisupport/Alert.h"
#include "vell/uisupport/AlertLog.h"
#include "vell/uisupport/DisplayBackendAlertPresenter.h"

namespace {

using testsupport::RecordingAlertPresenter;
using vell::uisupport::Alert;
using vell::uisupport::AlertKind;
using vell::uisupport::AlertLog;
using vell::uisupport::AlertRecord;

// Each test starts with no presenter and an empty log: the test main puts both back after each
// test.
class AlertTest : public ::testing::Test {};

TEST_F(AlertTest, ShowCautionReachesTheInstalledPresenterWithItsParent) {
    RecordingAlertPresenter presenter;
    EXPECT_EQ(Alert::SetPresenter(&presenter), nullptr);
    EXPECT_EQ(Alert::GetPresenter(), &presenter);
    boost::intrusive_ptr<moxui::ui::UI_Node> parent(new moxui::ui::UI_Node);
    Alert::ShowCaution(u"Link", u"Server lost", parent.get());
    Alert::ShowCaution(u"Link", u"No project", nullptr);
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(presenter.shown.size(), 2u);
    // The record's last field tells only whether a parent was given; which node it was is checked
    // through `parents`.
    EXPECT_EQ(presenter.shown[0],
              (AlertRecord{AlertKind::kCaution, u"Link", u"Server lost", true}));
    EXPECT_EQ(presenter.parents, (std::vector<moxui::ui::UI_Node*>{parent.get(), nullptr}));
    EXPECT_TRUE(AlertLog::Get().empty()) << "a presenter's alerts are not logged";
    // Taken out while the local still lives, since Alert was given its bare address. Removal
    // returns the previous presenter just as a replacement does.
    EXPECT_EQ(Alert::SetPresenter(nullptr), &presenter);
}

TEST_F(AlertTest, WithoutAPresenterAlertsAreLoggedUpToTheCapacity) {
    Alert::ShowCaution(u"First", u"one", nullptr);
    ASSERT_EQ(AlertLog::Get().size(), 1u);
    EXPECT_EQ(AlertLog::Get()[0].title, u"First");
    // Together with "First" this makes kCapacity + 1 alerts, one more than the log holds, so
    // exactly one is dropped.
    for (std::size_t i = 0; i < AlertLog::kCapacity; ++i) {
        Alert::ShowCaution(u"Later", u"more", nullptr);
    }
    EXPECT_EQ(AlertLog::Get().size(), AlertLog::kCapacity);
    EXPECT_EQ(AlertLog::DroppedCount(), 1u);
    EXPECT_EQ(AlertLog::Get().front().title, u"Later") << "the oldest went first";
    // Take hands over the records and leaves the log as new: the drop count goes back to zero
    // along with them.
    EXPECT_EQ(AlertLog::Take().size(), AlertLog::kCapacity);
    EXPECT_TRUE(AlertLog::Get().empty());
    EXPECT_EQ(AlertLog::DroppedCount(), 0u);
}

TEST_F(AlertTest, TheLogKeepsWholeRecordsInOrderAndClearStartsItsDropCountAgain) {
    Alert::ShowCaution(u"T1", u"M1", nullptr);
    Alert::ShowCaution(u"T2", u"", nullptr);
    const std::vector<AlertRecord> expected = {{AlertKind::kCaution, u"T1", u"M1", false},
                                               {AlertKind::kCaution, u"T2", u"", false}};
    EXPECT_EQ(AlertLog::Get(), expected);
    // Equal to what Get returned just before, so Get only looks and leaves the records in place.
    EXPECT_EQ(AlertLog::Take(), expected);

    const std::size_t extra = 5;
    for (std::size_t i = 0; i < AlertLog::kCapacity + extra; ++i) {
        // Each message is different: the letter runs through A to Z and a dot is added for every
        // full round, so i = 5 gives "F" and i = 27 gives "B.".
        Alert::ShowCaution(
            u"T",
            std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + std::u16string(i / 26, u'.'),
            nullptr);
    }
    // The log was emptied by Take above, so only this loop counts: i = 0 to 4 ("A" to "E") are
    // dropped and "F" becomes the oldest.
    ASSERT_EQ(AlertLog::DroppedCount(), extra);
    // The oldest kept is the one shown right after the dropped ones.
    EXPECT_EQ(AlertLog::Get().front().message.front(), static_cast<char16_t>(u'A' + extra % 26));
    AlertLog::Clear();
    EXPECT_TRUE(AlertLog::Get().empty());
    EXPECT_EQ(AlertLog::DroppedCount(), 0u);
}

TEST_F(AlertTest, SetPresenterReturnsThePreviousOne) {
    RecordingAlertPresenter first;
    RecordingAlertPresenter second;
    Alert::SetPresenter(&first);
    EXPECT_EQ(Alert::SetPresenter(&second), &first);
    Alert::ShowCaution(u"T", u"M", nullptr);
    EXPECT_EQ(Alert::SetPresenter(nullptr), &second);
    // With no presenter left, this alert goes to the log and accounts for the single record
    // expected there; the one before it went to `second` alone.
    Alert::ShowCaution(u"T", u"M", nullptr);

    EXPECT_TRUE(first.shown.empty());
    EXPECT_EQ(second.shown.size(), 1u);
    EXPECT_EQ(AlertLog::Get().size(), 1u);
}

TEST_F(AlertTest, TheBackendPresenterShowsAlertsOnTheCurrentBackendWhileItLives) {
    RecordingAlertPresenter outer;
    Alert::SetPresenter(&outer);
    moxui::backend::HeadlessBackend backend;
    {
        // The constructor installs the presenter and the destructor puts back the one it found, so
        // these objects must be destroyed in the reverse order of their installation. `outer` is
        // declared first and outlives it.
        vell::uisupport::DisplayBackendAlertPresenter presenter;
        EXPECT_EQ(Alert::GetPresenter(), &presenter);
        // The backend object exists but is not current yet, so the presenter has nothing to show
        // the alert on and falls back to the log.
        Alert::ShowCaution(u"Nobody", u"no backend yet", nullptr);
        EXPECT_EQ(AlertLog::Get().size(), 1u) << "no backend: logged";
        // Makes the backend current until the block ends. Declared after the presenter, it is
        // undone first.
        moxui::backend::ScopedDisplayBackend current(backend);
        Alert::ShowCaution(u"Caution", u"Server lost", nullptr);
        ASSERT_EQ(backend.GetAlerts().size(), 1u);
        EXPECT_EQ(backend.GetAlerts()[0].title, u"Caution");
        EXPECT_EQ(backend.GetAlerts()[0].message, u"Server lost");
    }
    EXPECT_EQ(Alert::GetPresenter(), &outer) << "the previous presenter is back";
    // Neither the backend nor its presenter is in place any more: `outer` gets this alert and the
    // backend's count stays at one.
    Alert::ShowCaution(u"After", u"", nullptr);
    EXPECT_EQ(outer.shown.size(), 1u);
    EXPECT_EQ(backend.GetAlerts().size(), 1u);
}

TEST_F(AlertTest, WithoutAPresenterTheCurrentBackendShowsTheAlertAndTheLogKeepsIt) {
    moxui::backend::HeadlessBackend backend;
    moxui::backend::ScopedDisplayBackend current(backend);
    ::testing::internal::CaptureStderr();
    // Unlike an alert given to an installed presenter, this one is both shown and logged; stderr
    // is used only when no backend could show it.
    Alert::ShowCaution(u"Caution", u"Server lost", nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the backend showed it";
    ASSERT_EQ(backend.GetAlerts().size(), 1u);
    EXPECT_EQ(backend.GetAlerts()[0].title, u"Caution");
    EXPECT_EQ(backend.GetAlerts()[0].message, u"Server lost");
    EXPECT_EQ(AlertLog::Get().size(), 1u);
}

// With nothing to show it on, an alert is not lost: stderr gets it, in UTF-8.
TEST_F(AlertTest, WithNeitherPresenterNorBackendTheAlertGoesToStderr) {
    ::testing::internal::CaptureStderr();
    Alert::ShowCaution(u"Erreur Tessel", u"Le fichier est introuvable.", nullptr);
    {
        // An installed presenter without a current backend ends up the same way as no presenter at
        // all: the alert goes to stderr and to the log, which is why two records are expected.
        vell::uisupport::DisplayBackendAlertPresenter presenter;
        Alert::ShowCaution(u"Title", u"", nullptr);
    }
    // Each alert is one line, "title: message". An empty message still leaves the colon and the
    // space, and no brackets appear when there are no details.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Erreur Tessel: Le fichier est introuvable.\nTitle: \n");
    EXPECT_EQ(AlertLog::Get().size(), 2u);
}

// A details line travels with the alert to wherever it goes; a presenter written before details
// existed still shows the alert, without them.
class OnlyPresent : public vell::uisupport::AlertPresenter {
public:
    // Overrides only the form without details. An alert with details still has to arrive here
    // through the base class, with the details left out.
    void Present(AlertKind, const std::u16string& title, const std::u16string& message,
                 moxui::ui::UI_Node*) override {
        shown.push_back(title + u": " + message);
    }
    std::vector<std::u16string> shown;
};

TEST_F(AlertTest, DetailsReachThePresenterTheBackendTheLogAndStderr) {
    RecordingAlertPresenter recording;
    Alert::SetPresenter(&recording);
    Alert::ShowCaution(u"Tessel Error", u"Generic.", u"/srv/Cut.kinemoproj", nullptr);
    // Empty details must give the same record as one built without the field, as the second
    // expected entry is.
    Alert::ShowCaution(u"Tessel Error", u"Generic.", u"", nullptr);
    EXPECT_EQ(
        recording.shown,
        (std::vector<AlertRecord>{
            {AlertKind::kCaution, u"Tessel Error", u"Generic.", false, u"/srv/Cut.kinemoproj"},
            {AlertKind::kCaution, u"Tessel Error", u"Generic.", false}}));

    OnlyPresent older;
    // Replaces `recording` directly; both are locals of the test, so neither pointer dangles while
    // installed.
    Alert::SetPresenter(&older);
    Alert::ShowCaution(u"Tessel Error", u"Generic.", u"/srv/Cut.kinemoproj", nullptr);
    EXPECT_EQ(older.shown, std::vector<std::u16string>{u"Tessel Error: Generic."});

    moxui::backend::HeadlessBackend backend;
    {
        // Remembers `older` as the previous presenter and hides it for the length of the block, so
        // this alert reaches the backend alone.
        vell::uisupport::DisplayBackendAlertPresenter presenter;
        moxui::backend::ScopedDisplayBackend current(backend);
        Alert::ShowCaution(u"Tessel Error", u"Generic.", u"/srv/Cut.kinemoproj", nullptr);
    }
    ASSERT_EQ(backend.GetAlerts().size(), 1u);
    // The details travel in a field of their own and are not joined to the message; only the
    // stderr line below puts them together.
    EXPECT_EQ(backend.GetAlerts()[0].message, u"Generic.");
    EXPECT_EQ(backend.GetAlerts()[0].details, u"/srv/Cut.kinemoproj");

    // The end of the block put `older` back, so it has to be removed before an alert can fall
    // through to stderr and the log.
    Alert::SetPresenter(nullptr);
    ::testing::internal::CaptureStderr();
    Alert::ShowCaution(u"Tessel Error", u"Generic.", u"/srv/Cut.kinemoproj", nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Tessel Error: Generic. (/srv/Cut.kinemoproj)\n");
    // The four alerts before this one were taken by a presenter and left no record, so the log
    // holds only the last.
    ASSERT_EQ(AlertLog::Get().size(), 1u);
    EXPECT_EQ(AlertLog::Get()[0].details, u"/srv/Cut.kinemoproj");
}

}  // namespace
