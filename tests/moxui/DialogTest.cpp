/*
 * Runs a small archived dialog on a headless display backend and checks how it closes, resizes,
 * reports control changes and copes with errors. The fixture puts the layout into an in-memory
 * resource manager, builds the dialog from it and makes the backend the current one. A test mostly
 * hands Run a callback; RunModal then has the backend call it with the open dialog, and it clicks,
 * presses keys or resizes through a HeadlessDriver. If the callback returns while the dialog is
 * still open, the run ends as cancelled. The response is 1 for OK and 2 for Cancel.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "TestLayout.h"
#include "moxcore/utility/Error.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/controls/UI_ControlChangedMessage.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/pictor/SupplierInterface.h"
#include "moxui/ui/MessageFunctionAdapter.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "moxui/utility/DynamicCastOrThrow.h"
#include "moxui/utility/MemoryResourceManager.h"

namespace {

using moxcore::geom::RectF;
using moxui::backend::HeadlessBackend;
using moxui::backend::HeadlessDriver;
using moxui::controls::UI_TextButton;
using moxui::ui::UI_ArchivedDialog;
using moxui::ui::UI_Dialog;
using moxui::utility::DynamicCastOrThrow;

// The test dialog, wired like the library's dialogs: typed lookups and SetButtons. It counts
// the virtual closes so a test sees that the buttons reach the overrides.
class TestDialog : public UI_ArchivedDialog {
public:
    // The base constructor runs first and builds the nodes from the layout, which is why the body
    // can already look up both buttons. A node of another type makes the cast throw, so a
    // mismatched layout fails in SetUp and not at a later click.
    explicit TestDialog(const moxui::utility::ResourceManager& resources)
        : UI_ArchivedDialog(nullptr, &resources, "TestDlog", u"Test", nullptr, true, true, {}, {},
                            false) {
        SetButtons(DynamicCastOrThrow<UI_TextButton>(GetNodeForID("OkButton")),
                   DynamicCastOrThrow<UI_TextButton>(GetNodeForID("CancelButton")));
    }
    void DefaultCloseOk() override {
        ++okCloses;
        // The base call does the closing. Without it a click on OK would leave the dialog open,
        // and the end of the driver would turn the expected 1 into a 2.
        UI_ArchivedDialog::DefaultCloseOk();
    }
    void DefaultCloseCancel() override {
        ++cancelCloses;
        UI_ArchivedDialog::DefaultCloseCancel();
    }
    int okCloses = 0;
    int cancelCloses = 0;
};

class HeadlessDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The layout has to be stored before the dialog is built, because the TestDialog
        // constructor looks up nodes from it.
        resources.Add("XML", "TESTDLOG", 1033, moxui_test::ToXML(moxui_test::TestDialogLayout()));
        dialog.reset(new TestDialog(resources));
    }

    // Runs the dialog with `drive` as the person in front of it.
    std::int32_t Run(std::function<void(HeadlessDriver&)> drive) {
        // The lambda holds drive by reference, and drive lives only until Run returns. A later
        // modal run therefore has to install its own driver first, as a second call of Run does.
        backend.SetDriver([&](UI_Dialog& running) {
            // This ties Run to the fixture's dialog. A test that opens a second one has to set its
            // own driver.
            EXPECT_EQ(&running, dialog.get());
            EXPECT_TRUE(running.IsOpen());
            HeadlessDriver driver(running);
            drive(driver);
        });
        // An error thrown in drive comes out of this call, so a test can wrap the whole Run in
        // EXPECT_THROW.
        return dialog->RunModal();
    }

    // The order of these members matters. They are destroyed from last to first, so the dialog
    // goes while the resources it was given and the current backend still exist, and the scope
    // ends before the backend it refers to.
    moxui::utility::MemoryResourceManager resources;
    HeadlessBackend backend;
    moxui::backend::ScopedDisplayBackend current{backend};
    boost::intrusive_ptr<TestDialog> dialog;
};

TEST_F(HeadlessDialogTest, ClickingOkAndCancelCloseThroughTheVirtualCloses) {
    EXPECT_EQ(Run([](HeadlessDriver& d) { d.ClickNode("OkButton"); }), 1);
    EXPECT_EQ(dialog->okCloses, 1);
    EXPECT_FALSE(dialog->IsOpen());
    // The same dialog object runs a second time, so this also shows that closing does not use it
    // up and that the new response replaces the earlier 1.
    EXPECT_EQ(Run([](HeadlessDriver& d) { d.ClickNode("CancelButton"); }), 2);
    EXPECT_EQ(dialog->cancelCloses, 1);
}

TEST_F(HeadlessDialogTest, ADisabledOkIgnoresClicksAndReturn) {
    dialog->GetNodeForID("OkButton")->UI_SetDisabled(true);
    bool stillOpen = false;
    EXPECT_EQ(Run([&](HeadlessDriver& d) {
                  // The throw is caught here, inside the driver, so the remaining steps still run
                  // against the open dialog.
                  EXPECT_THROW(d.ClickNode("OkButton"), moxcore::utility::Error);
                  // A click at OK's centre lands on the view behind it.
                  const RectF ok = dialog->GetNodeForID("OkButton")->UI_GetWindowRectF();
                  EXPECT_FALSE(d.Click({ok.left + ok.width / 2, ok.top + ok.height / 2}));
                  d.Key(moxui::ui::Key::kReturn);
                  // This has to be read inside the driver: once Run returns, the dialog is closed
                  // in either case.
                  stillOpen = dialog->IsOpen();
              }),
              2);  // the driver returned with the dialog open: cancelled
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialog->okCloses, 0);
    EXPECT_EQ(dialog->cancelCloses, 1);
}

struct KeyCase {
    // Becomes the suffix of the generated test name, so it must be unique among the cases and made
    // of letters and digits.
    const char* name;
    moxui::ui::Key key;
    std::int32_t response;
};

class DialogKeys : public HeadlessDialogTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeys, ReturnPressesOkAndEscapeCancel) {
    EXPECT_EQ(Run([](HeadlessDriver& d) { d.Key(GetParam().key); }), GetParam().response);
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogKeys,
                         ::testing::Values(KeyCase{"Return", moxui::ui::Key::kReturn, 1},
                                           KeyCase{"Escape", moxui::ui::Key::kEscape, 2},
                                           // Any other key leaves the dialog to the driver's end.
                                           KeyCase{"Tab", moxui::ui::Key::kTab, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeadlessDialogTest, PickingAPopupEntryReachesTheChangeCallback) {
    auto* popup = DynamicCastOrThrow<moxui::controls::UI_Popup>(dialog->GetNodeForID("Popup"));
    std::vector<std::int32_t> values;
    popup->NotifyWhenChanged(boost::make_shared<moxui::controls::UI_Popup::ChangeCallback>(
        moxui::ui::MessageFunctionAdapter<moxui::controls::UI_ControlChangedMessage>(
            [&](moxui::controls::UI_ControlChangedMessage* m) {
                // The value is read from the sender at the time of the message, so the vector
                // keeps the popup's value after each pick and not just the last one.
                values.push_back(
                    DynamicCastOrThrow<moxui::controls::UI_Popup>(m->GetSender())->GetValue());
            })));
    Run([](HeadlessDriver& d) {
        d.PickPopupEntry("Popup", 2);
        d.PickPopupEntry("Popup", 1);
        d.ClickNode("OkButton");
    });
    // Two entries for two picks: the closing click on OK adds no third.
    EXPECT_EQ(values, (std::vector<std::int32_t>{2, 1}));
}

TEST_F(HeadlessDialogTest, ResizeAppliesTheLayoutBindings) {
    Run([](HeadlessDriver& d) {
        // No button is pressed here, so the dialog is cancelled afterwards. The checks below read
        // the geometry it keeps after closing.
        d.Resize(600, 400);
        d.Move(5, 6);
    });
    EXPECT_EQ(dialog->UI_GetGlobalStructureRect(), (moxcore::geom::Rect32{5, 6, 600, 400}));
    auto rectOf = [&](const char* id) { return dialog->GetNodeForID(id)->UI_GetLocalRectF(true); };
    // In the 600 by 400 dialog Cancel ends at 510 + 80 = 590, 10 short of the right edge, and OK
    // ends at 500, 10 before Cancel. Both end at 370 + 19 = 389, 11 above the bottom. The move to
    // 5, 6 does not show, as these rectangles are local.
    EXPECT_EQ(rectOf("OkButton"), (RectF{420, 370, 80, 19}));  // kept its corner distance
    EXPECT_EQ(rectOf("CancelButton"), (RectF{510, 370, 80, 19}));
    EXPECT_EQ(rectOf("List"), (RectF{10, 70, 580, 280}));  // stretched right and down
    EXPECT_EQ(rectOf("Label"), (RectF{10, 10, 400, 19}));  // stretched right
    EXPECT_EQ(rectOf("Popup"), (RectF{10, 40, 120, 19}));  // bound to nothing
}

TEST_F(HeadlessDialogTest, WithoutADriverTheDialogIsCancelled) {
    // Called directly, since Run would install a driver. The cancel still goes through the virtual
    // close, which the counter shows.
    EXPECT_EQ(dialog->RunModal(), 2);
    EXPECT_EQ(dialog->cancelCloses, 1);
}

TEST_F(HeadlessDialogTest, ADriverErrorClosesTheDialogAndPropagates) {
    EXPECT_THROW(Run([](HeadlessDriver& d) { d.ClickNode("NoSuchButton"); }),
                 moxcore::utility::Error);
    // The dialog must be closed although the driver threw. Were it still open, the run below would
    // count as running twice at once and throw.
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(dialog->GetResponse(), 2);
    // The dialog can run again afterwards.
    EXPECT_EQ(Run([](HeadlessDriver& d) { d.ClickNode("OkButton"); }), 1);
}

TEST_F(HeadlessDialogTest, RunningTwiceAtOnceOrWithoutABackendIsAnError) {
    // The inner RunModal throws inside the driver, and the error travels through the outer run to
    // this check.
    EXPECT_THROW(Run([&](HeadlessDriver&) { dialog->RunModal(); }), moxcore::utility::Error);
    moxui::backend::DisplayBackend::SetCurrent(nullptr);
    EXPECT_THROW(dialog->RunModal(), moxcore::utility::Error);
    // Puts the backend back so that the fixture is torn down with the one it started with.
    moxui::backend::DisplayBackend::SetCurrent(&backend);
}

TEST_F(HeadlessDialogTest, BackendGivesItsScreenSupplierAndRecordsAlerts) {
    EXPECT_EQ(backend.GetScreens(), (std::vector<moxcore::geom::Rect32>{{0, 0, 1920, 1080}}));
    ASSERT_NE(dialog->UI_GetDrawSupplier(), nullptr);  // the backend's, as the dialog has none
    EXPECT_EQ(dialog->UI_GetDrawSupplier()->GetBackendName(), "headless");
    EXPECT_EQ(dialog->GetNodeForID("OkButton")->UI_GetDrawSupplier(), dialog->UI_GetDrawSupplier());
    std::vector<std::u16string> seen;
    backend.SetAlertObserver([&](const HeadlessBackend::Alert& a) { seen.push_back(a.title); });
    backend.ShowAlert(u"Caution", u"Server lost");
    // Asserted, not just expected, because the next line indexes the first alert.
    ASSERT_EQ(backend.GetAlerts().size(), 1u);
    EXPECT_EQ(backend.GetAlerts()[0].message, u"Server lost");
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"Caution"}));
}

TEST_F(HeadlessDialogTest, DoubleClickReachesTheNodeWithAClickCountOfTwo) {
    class DoubleProbe : public moxui::ui::UI_Node {
    public:
        std::vector<std::int32_t> counts;
        bool UI_MouseDown(const moxui::ui::MouseEvent& e) override {
            counts.push_back(e.clickCount);
            // Reports the press as handled.
            return true;
        }
    };
    boost::intrusive_ptr<DoubleProbe> probe(new DoubleProbe);
    probe->SetID("Probe");
    dialog->GetNodeForID("List").get()->AddChild(probe);
    // The rectangle is relative to the list, so the probe covers the list's top left corner.
    probe->UI_SetLocalRectF({0, 0, 50, 50});
    Run([](HeadlessDriver& d) { d.DoubleClickNode("Probe"); });
    // A double click arrives as two presses: the first with a count of 1, the second with 2.
    EXPECT_EQ(probe->counts, (std::vector<std::int32_t>{1, 2}));
}

TEST_F(HeadlessDialogTest, AButtonThatOutlivesItsDialogNoLongerClosesIt) {
    // This extra reference keeps the button alive when the dialog below releases its tree.
    boost::intrusive_ptr<UI_TextButton> ok(
        DynamicCastOrThrow<UI_TextButton>(dialog->GetNodeForID("OkButton")));
    dialog.reset();
    EXPECT_EQ(ok->GetParent(), nullptr);  // the whole tree went with the dialog
    EXPECT_TRUE(ok->Press());             // runs no action of the gone dialog
    EXPECT_FALSE(ok->GetAction());
}

TEST_F(HeadlessDialogTest, ADialogOpenedWhileAnotherRunsReachesTheDriverInTurn) {
    boost::intrusive_ptr<TestDialog> second(new TestDialog(resources));
    std::vector<UI_Dialog*> driven;
    backend.SetDriver([&](UI_Dialog& running) {
        driven.push_back(&running);
        HeadlessDriver driver(running);
        if (&running == dialog.get()) {
            // RunModal calls this same lambda again, now with the second dialog, and returns when
            // that one is closed. So the driver sees dialog, then second; second closes with 1,
            // and only then is Cancel clicked in the first, which gives 2.
            EXPECT_EQ(second->RunModal(), 1);
            driver.ClickNode("CancelButton");
        } else {
            driver.ClickNode("OkButton");
        }
    });
    EXPECT_EQ(dialog->RunModal(), 2);
    EXPECT_EQ(driven, (std::vector<UI_Dialog*>{dialog.get(), second.get()}));
}

}  // namespace
