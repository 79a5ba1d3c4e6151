// The caution alert's picture and keys, and keyboard focus moving through a dialog.
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>
#include <cstdlib>

#include "PictureCheck.h"
#include "moxui/TestLayout.h"
#include "moxui/backend/CautionAlert.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/render/Palette.h"
#include "moxui/render/Renderer.h"
#include "moxui/render/Theme.h"
#include "moxui/ui/FocusChain.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "moxui/utility/MemoryResourceManager.h"

namespace render_test {
namespace {

namespace theme = moxui::render::theme;
using moxui::backend::CautionAlert;
using moxui::render::RenderWindow;
using moxui::ui::Key;
using moxui::ui::UI_Node;

// Gives the node's rectangle in window coordinates. The id must exist, since the result of the
// lookup is dereferenced unchecked; a test for a missing node calls GetNodeForID itself.
RectF RectOf(const moxui::ui::OS_Window& window, const std::string& id) {
    return window.GetNodeForID(id)->UI_GetWindowRectF();
}

// Renders the alert without running it, then compares regions of the picture with the rectangles
// of the nodes that should fill them.
TEST(CautionAlertTest, ShowsTheSignTheTitleTheMessageAndADefaultOk) {
    auto alert = CautionAlert::Make(u"Tessel Error", u"The project could not be opened.");
    const Bitmap picture = RenderWindow(*alert);
    EXPECT_EQ(picture.GetWidth(), static_cast<std::int32_t>(CautionAlert::kWidth));
    EXPECT_GT(CountNear(picture, RectOf(*alert, "CautionIcon"),
                        moxui::render::Palette::Light().cautionFill, 10),
              300)
        << "no caution sign";
    for (const char* id : {"AlertTitle", "AlertMessage"}) {
        // Text shows up as dark pixels on the light background, so a region whose darkest spot is
        // not below 80 counts as empty.
        EXPECT_LT(DarkestLuminance(picture, RectOf(*alert, id)), 80) << id << " shows no text";
    }
    const RectF ok = RectOf(*alert, "OkButton");
    // Shrinking by 3 keeps the button's border out of the count. More than half of the full area
    // must have the accent colour, which leaves room for the label's own pixels.
    EXPECT_GT(CountNear(picture, Shrunk(ok, 3), moxui::render::Palette::Light().accent, 10),
              ok.width * ok.height * 0.5f);
    // The window must be tall enough for its lowest control, or the button would be cut off in the
    // picture.
    EXPECT_LE(ok.Bottom(), picture.GetHeight());
    EXPECT_EQ(alert->UI_GetTitle(), u"Tessel Error");
    EXPECT_EQ(alert->GetNodeForID("AlertDetails"), nullptr) << "no details, no line";
}

// The details line, in both themes: below the message and above OK, dimmed yet readable, a long
// path kept inside the alert. RENDER_SNAPSHOT_DIR keeps the pictures the docs show.
struct DetailsCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    const moxui::render::Palette* palette;
    // Picture pixels per window unit.
    float scale;
};

class CautionAlertDetailsTest : public ::testing::TestWithParam<DetailsCase> {};

// Builds two alerts that differ only in the path, so each difference in layout comes from the
// details line.
TEST_P(CautionAlertDetailsTest, NameTheFileOnADimmedLineOfItsOwn) {
    const moxui::render::Palette& palette = *GetParam().palette;
    const float scale = GetParam().scale;
    const std::u16string message = u"An Orvane Tessel error occurred.";
    const std::u16string path =
        u"/home/ana/Projects/Documentary 2026/Interviews/Second Unit/Rushes Day 14/"
        u"Harbour Interview v12.kinemoproj";
    const auto plain = CautionAlert::Make(u"Tessel Error", message);
    const auto alert = CautionAlert::Make(u"Tessel Error", message, path);
    alert->UI_SetPalette(palette);

    const RectF details = RectOf(*alert, "AlertDetails");
    EXPECT_GE(details.top, RectOf(*alert, "AlertMessage").Bottom());
    EXPECT_LE(details.Bottom(), RectOf(*alert, "OkButton").top);
    // The window has to grow by at least the height of the new line instead of squeezing it into
    // the space that was there.
    EXPECT_GE(alert->UI_GetGlobalStructureRect().height,
              plain->UI_GetGlobalStructureRect().height + details.height);
    EXPECT_EQ(RectOf(*alert, "AlertMessage"), RectOf(*plain, "AlertMessage"))
        << "the message stays where it was";

    const Bitmap picture = RenderWindow(*alert, scale);
    // Node rectangles are in window units but the picture is in pixels, so each side is
    // multiplied: at scale 2 a left edge of 20 lies at pixel 40.
    const RectF inPixels{details.left * scale, details.top * scale, details.width * scale,
                         details.height * scale};
    // Drawn in the dimmed colour, not the text's; its strokes read at 4.5:1 on the window.
    EXPECT_GT(CountNear(picture, inPixels, palette.hintText, 6), 10);
    // Not one pixel may come near the normal text colour, which would mean that the line was drawn
    // undimmed.
    EXPECT_EQ(CountNear(picture, inPixels, palette.text, 6), 0);
    EXPECT_GE(moxui::render::ContrastRatio(palette.hintText, palette.windowBackground), 4.5);
    // Shortened to fit: no ink beyond the line's box, though the path is far wider.
    const std::optional<RectF> ink = InkBounds(
        picture, {inPixels.left, inPixels.top, picture.GetWidth() - inPixels.left, inPixels.height},
        palette.windowBackground);
    // The area searched runs on to the right edge of the picture, so ink past the end of the line
    // would be found. With no ink at all the optional is empty, and the test must stop before it
    // is read.
    ASSERT_TRUE(ink);
    EXPECT_LE(ink->Right(), inPixels.Right());
    // The lower bound catches a path cut far too short: its ink must end within 40 window units of
    // the line's right edge.
    EXPECT_GT(ink->Right(), inPixels.Right() - 40 * scale) << "the line uses its width";
    // Only scale 1 writes a picture. The dark_2x case has the same palette as dark and would
    // otherwise write to the same file name.
    if (const char* keep = std::getenv("RENDER_SNAPSHOT_DIR"); keep != nullptr && scale == 1.0f) {
        const std::string name = palette.dark ? "/caution-alert-dark.png" : "/caution-alert.png";
        const auto shown =
            CautionAlert::Make(u"Tessel Error", message, u"/home/ana/Projects/Harbour.kinemoproj");
        shown->UI_SetPalette(palette);
        moxui::render::SnapshotToPng(*shown, std::string(keep) + name);
    }
}

// The third case repeats the dark palette at double scale, which exercises the conversion from
// window units to pixels.
INSTANTIATE_TEST_SUITE_P(
    Themes, CautionAlertDetailsTest,
    ::testing::Values(DetailsCase{"light", &moxui::render::Palette::Light(), 1},
                      DetailsCase{"dark", &moxui::render::Palette::Dark(), 1},
                      DetailsCase{"dark_2x", &moxui::render::Palette::Dark(), 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares messages of 1, 6 and 200 sentences: the second must make the alert taller, the third
// must run into the height limit.
TEST(CautionAlertTest, GrowsWithItsMessageUpToALimitAndKeepsTheTextInside) {
    const std::u16string sentence =
        u"The link server stopped answering while the project was read. ";
    std::u16string longer;
    for (int i = 0; i < 6; ++i) {
        longer += sentence;
    }
    std::u16string huge;
    for (int i = 0; i < 200; ++i) {
        huge += sentence;
    }
    const auto shortAlert = CautionAlert::Make(u"Error", sentence);
    const auto longAlert = CautionAlert::Make(u"Error", longer);
    const auto hugeAlert = CautionAlert::Make(u"Error", huge);
    const auto height = [](const CautionAlert& a) { return a.UI_GetGlobalStructureRect().height; };
    EXPECT_GT(height(*longAlert), height(*shortAlert) + 30);
    // The limit applies to the message box alone; the next check bounds the whole window, title
    // and button included.
    EXPECT_LE(RectOf(*hugeAlert, "AlertMessage").height, CautionAlert::kMaxMessageHeight);
    EXPECT_LT(height(*hugeAlert), 600);

    const Bitmap picture = RenderWindow(*longAlert);
    const RectF message = RectOf(*longAlert, "AlertMessage");
    // Searches 4 units beyond the message on both sides, hence 8 more in width, so that text
    // sticking out would be seen.
    const std::optional<RectF> ink =
        InkBounds(picture, {message.left - 4, message.top, message.width + 8, message.height},
                  moxui::render::Palette::Light().windowBackground);
    ASSERT_TRUE(ink);
    EXPECT_GE(ink->left, message.left);
    EXPECT_LE(ink->Right(), message.Right());
}

// Each way of dismissing gets a fresh alert, because the one before has already been closed.
TEST(CautionAlertTest, ReturnEscapeSpaceAndTheButtonEachDismissIt) {
    moxui::backend::HeadlessBackend backend;
    moxui::backend::ScopedDisplayBackend scope(backend);
    for (const std::string how : {"return", "escape", "space", "click"}) {
        auto alert = CautionAlert::Make(u"Error", u"Message");
        // The driver has to be set before RunModal, since it supplies the input that ends the
        // modal run. It captures the loop variable by reference, which holds because the alert
        // runs within the same pass.
        backend.SetDriver([&](moxui::ui::UI_Dialog& dialog) {
            moxui::backend::HeadlessDriver driver(dialog);
            if (how == "return") {
                driver.Key(Key::kReturn);
            } else if (how == "escape") {
                driver.Key(Key::kEscape);
            } else if (how == "space") {
                driver.Key(Key::kSpace);
            } else {
                driver.ClickNode("OkButton");
            }
            // Checked inside the driver, so the dialog must close during the input itself and not
            // at some later point.
            EXPECT_FALSE(dialog.IsOpen()) << how;
        });
        EXPECT_EQ(alert->RunModal(), moxui::ui::OS_Dialog::kResponseOk) << how;
    }
}

// Loads the standard test dialog from an in-memory resource and keeps its three focusable controls
// at hand. The dialog is never run; the driver feeds it keys and clicks directly.
class FocusTest : public ::testing::Test {
protected:
    FocusTest() {
        // The resource is added in upper case while the dialog asks for "TestDlog", so the fixture
        // relies on names matching regardless of case.
        resources.Add("XML", "TESTDLOG", 1033, moxui_test::ToXML(moxui_test::TestDialogLayout()));
        dialog.reset(new moxui::ui::UI_ArchivedDialog(nullptr, &resources, "TestDlog", u"Test",
                                                      nullptr, true, true, {}, {}, false));
        ok = Get("OkButton");
        cancel = Get("CancelButton");
        popup = Get("Popup");
        // Gives the dialog its default and cancel buttons, which Return and Escape act on in the
        // tests below. The casts hold because both ids belong to text buttons in the layout.
        dialog->SetButtons(static_cast<moxui::controls::UI_Button*>(ok),
                           static_cast<moxui::controls::UI_Button*>(cancel));
        driver = std::make_unique<moxui::backend::HeadlessDriver>(*dialog);
    }
    // Returns a bare pointer that owns nothing, so it is good only as long as the dialog keeps the
    // node.
    UI_Node* Get(const std::string& id) const { return dialog->GetNodeForID(id).get(); }
    // Puts the focus on a node, sends one Tab or Shift+Tab and returns where the focus went. A
    // null start means that nothing has the focus.
    UI_Node* TabFrom(UI_Node* from, bool backwards = false) {
        dialog->UI_SetFocus(from);
        driver->Key(Key::kTab, backwards ? moxui::ui::Modifiers(moxui::ui::kModShift)
                                         : moxui::ui::Modifiers());
        return dialog->UI_GetFocus();
    }

    // Members are destroyed in reverse order: the driver goes before the dialog it refers to, and
    // the dialog before the resources it was given.
    moxui::utility::MemoryResourceManager resources;
    boost::intrusive_ptr<moxui::ui::UI_ArchivedDialog> dialog;
    std::unique_ptr<moxui::backend::HeadlessDriver> driver;
    UI_Node* ok = nullptr;
    UI_Node* cancel = nullptr;
    UI_Node* popup = nullptr;
};

TEST_F(FocusTest, TabAndShiftTabCycleThroughTheControlsInReadingOrder) {
    // The layout lists Cancel before OK, but OK stands to its left: reading order is the
    // popup, then OK, then Cancel.
    EXPECT_EQ(moxui::ui::FocusChain(*dialog).TabStops(),
              (std::vector<UI_Node*>{popup, ok, cancel}));
    struct Case {
        UI_Node* from;
        bool backwards;
        UI_Node* to;
    };
    // With no focus, Tab enters at the first stop and Shift+Tab at the last. The order also wraps
    // at both ends: Cancel leads on to the popup, and the popup leads back to Cancel.
    for (const Case& c :
         {Case{nullptr, false, popup}, Case{popup, false, ok}, Case{cancel, false, popup},
          Case{nullptr, true, cancel}, Case{popup, true, cancel}, Case{cancel, true, ok}}) {
        EXPECT_EQ(TabFrom(c.from, c.backwards), c.to);
    }
}

TEST_F(FocusTest, ReadingOrderFollowsWhereControlsAreNotTheirTreeOrder) {
    // Moving the popup below the buttons puts it last; a control scrolled partly out of its
    // parent counts where it shows.
    auto place = [](UI_Node* node, float left, float top) {
        // Starts from the current rectangle so that the size stays and only the position changes.
        moxcore::geom::RectF rect = node->UI_GetLocalRectF(true);
        rect.left = left;
        rect.top = top;
        node->UI_SetLocalRectF(rect);
    };
    // The buttons have their top at 270, so a top of 300 puts the popup in a lower row in spite of
    // its smaller left.
    place(popup, 10, 300);
    EXPECT_EQ(moxui::ui::FocusChain(*dialog).TabStops(),
              (std::vector<UI_Node*>{ok, cancel, popup}));
    place(popup, 400, 270);  // the same row as the buttons, right of Cancel
    EXPECT_EQ(moxui::ui::FocusChain(*dialog).TabStops(),
              (std::vector<UI_Node*>{ok, cancel, popup}));
    place(popup, -500, -500);  // outside the root: placed at the root's corner, so first
    EXPECT_EQ(moxui::ui::FocusChain(*dialog).TabStops(),
              (std::vector<UI_Node*>{popup, ok, cancel}));
}

TEST_F(FocusTest, HiddenAndDisabledControlsAreSkipped) {
    cancel->UI_SetDisabled(true);
    EXPECT_EQ(TabFrom(popup), ok);
    cancel->UI_SetDisabled(false);
    // Tab from Cancel would wrap round to the popup, so landing on OK shows that the hidden popup
    // was passed over.
    popup->UI_Hide(true);
    EXPECT_EQ(TabFrom(cancel), ok);
    // Nothing reachable: Tab leaves no focus behind.
    dialog->GetRootView()->UI_SetDisabled(true);
    // OK and Cancel are enabled themselves at this point; it is their disabled root that puts them
    // out of reach.
    EXPECT_EQ(TabFrom(nullptr), nullptr);
}

// A field a shortcut reaches: a click focuses it, Tab passes it by.
class OutOfTabOrderField : public moxui::controls::UI_EditText {
public:
    bool UI_IsInTabOrder() const override { return false; }
};

TEST_F(FocusTest, AControlOutOfTheTabOrderTakesClicksButNotTab) {
    boost::intrusive_ptr<OutOfTabOrderField> field(new OutOfTabOrderField);
    field->SetID("Field");
    // Both fields get a top of 10, above the popup at 40, and this one stands left of the other.
    // In reading order it would be the first stop.
    field->UI_SetLocalRectF({10, 10, 120, 22});
    dialog->AddChild(field);
    boost::intrusive_ptr<moxui::controls::UI_EditText> plain(new moxui::controls::UI_EditText);
    plain->SetID("Plain");
    plain->UI_SetLocalRectF({140, 10, 120, 22});
    dialog->AddChild(plain);

    // Only the plain field joins the stops, ahead of the three controls from the layout.
    EXPECT_EQ(moxui::ui::FocusChain(*dialog).TabStops(),
              (std::vector<UI_Node*>{plain.get(), popup, ok, cancel}));
    driver->ClickNode("Field");
    EXPECT_EQ(dialog->UI_GetFocus(), field.get());
    // The field is not among the stops, so the next one has to be found from its position: the
    // plain field at 140, to the right of its 10.
    EXPECT_EQ(TabFrom(field.get()), plain.get()) << "Tab goes on from where the field stands";
}

TEST_F(FocusTest, SpacePressesTheFocusedButtonReturnIsOkOnlyWhileEnabledEscapeIsCancel) {
    int okPresses = 0;
    // OK is observed through its action; Cancel keeps closing (a dialog not running records
    // the response).
    static_cast<moxui::controls::UI_Button*>(ok)->SetAction([&] { ++okPresses; });
    // The disabled case comes first, so the counter is still 0 and a wrong press would show at
    // once.
    ok->UI_SetDisabled(true);
    driver->Key(Key::kReturn);
    EXPECT_EQ(okPresses, 0) << "Return pressed a disabled OK";
    ok->UI_SetDisabled(false);
    driver->Key(Key::kReturn);
    EXPECT_EQ(okPresses, 1);

    dialog->UI_SetFocus(ok);
    driver->Key(Key::kSpace);
    // The counter is not reset between the keys: one press came from Return and the second from
    // Space.
    EXPECT_EQ(okPresses, 2);

    // Cancel has no counting action in this test, so its press is read from the dialog's response.
    driver->Key(Key::kEscape);
    EXPECT_EQ(dialog->GetResponse(), moxui::ui::OS_Dialog::kResponseCancel);
}

TEST_F(FocusTest, ReturnPressesTheFocusedButtonAndElsewhereTheDefault) {
    int okPresses = 0;
    int cancelPresses = 0;
    // Both buttons only count here, so a press leaves the dialog usable for the next row.
    static_cast<moxui::controls::UI_Button*>(ok)->SetAction([&] { ++okPresses; });
    static_cast<moxui::controls::UI_Button*>(cancel)->SetAction([&] { ++cancelPresses; });
    // The fields ok and cancel are the expected numbers of presses. In the rows below, the same
    // names in the first column are the fixture's buttons.
    struct Case {
        UI_Node* focus;
        bool okEnabled;
        int ok;
        int cancel;
    } cases[] = {
        {cancel, true, 0, 1},   // Cancel has the focus ring: Return is Cancel's
        {cancel, false, 0, 1},  // whatever OK's state
        {ok, true, 1, 0},      {popup, true, 1, 0},     // a popup is no push button: the default's
        {nullptr, true, 1, 0}, {nullptr, false, 0, 0},  // a disabled default ignores it
    };
    for (const Case& c : cases) {
        // Resetting both counters makes each row's numbers stand for a single Return.
        okPresses = cancelPresses = 0;
        // Set before the focus moves, because the previous row may have left OK disabled and the
        // next one may focus it.
        ok->UI_SetDisabled(!c.okEnabled);
        dialog->UI_SetFocus(c.focus);
        driver->Key(Key::kReturn);
        EXPECT_EQ(okPresses, c.ok) << "focus " << (c.focus ? c.focus->GetID() : "none");
        EXPECT_EQ(cancelPresses, c.cancel) << "focus " << (c.focus ? c.focus->GetID() : "none");
    }
    // Space is the focused button's own.
    okPresses = cancelPresses = 0;
    // The last row left OK disabled. It is enabled again so that a count of 0 shows Space going to
    // Cancel alone, not OK refusing it.
    ok->UI_SetDisabled(false);
    dialog->UI_SetFocus(cancel);
    driver->Key(Key::kSpace);
    EXPECT_EQ(cancelPresses, 1);
    EXPECT_EQ(okPresses, 0);
}

}  // namespace
}  // namespace render_test
