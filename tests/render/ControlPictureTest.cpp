// Pictures of the toolkit's controls in a dialog built from a test layout: what a person must
// be able to see (where each control is, which button is the default, what is disabled,
// pressed, focused, selected, scrolled), checked in the pixels with a tolerance.
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include "PictureCheck.h"
#include "moxcore/config/Localizer.h"
#include "moxui/TestLayout.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_PopupMenu.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/render/Canvas.h"
#include "moxui/render/Palette.h"
#include "moxui/render/Renderer.h"
#include "moxui/render/Theme.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "moxui/utility/MemoryResourceManager.h"

namespace render_test {
namespace {

namespace theme = moxui::render::theme;
using moxui::controls::UI_Popup;
using moxui::controls::UI_ScrollView;
using moxui::controls::UI_StaticText;
using moxui::controls::UI_TextButton;
using moxui::render::RenderWindow;
using moxui::ui::UI_ArchivedDialog;

// Accent-blue pixels: the default button's face, the open menu's current row, focus rings.
bool IsAccentLike(Color c) {
    using namespace moxui::render;
    // Greys have equal red and blue, so they fail the first condition at any brightness. The
    // second keeps out dark blues: red 0 and blue 100 differ by enough but are too dim to count.
    return BlueOf(c) > RedOf(c) + 50 && BlueOf(c) > 120;
}

// Builds one dialog from the test layout and renders it anew for each Picture call. Tests change a
// control's state between two pictures and compare them, or count pixels of a certain look in a
// control's rectangle, so no stored reference images are needed.
class ControlPictureTest : public ::testing::Test {
protected:
    ControlPictureTest() {
        // The layout goes into the resources before the dialog is constructed, because the dialog
        // is built from the entry of that name.
        resources.Add("XML", "TESTDLOG", 1033, moxui_test::ToXML(moxui_test::TestDialogLayout()));
        dialog.reset(new UI_ArchivedDialog(nullptr, &resources, "TestDlog", u"Test", nullptr, true,
                                           true, {}, {}, false));
        dialog->SetButtons(Button("OkButton"), Button("CancelButton"));
    }

    template <typename T>
    T* Get(const std::string& id) const {
        // The cast gives null both for an unknown id and for a control of another type. That is
        // reported as a failure, but null is still returned, so a caller that goes on to use it
        // will crash. The dialog keeps ownership of the node.
        auto* node = dynamic_cast<T*>(dialog->GetNodeForID(id).get());
        EXPECT_NE(node, nullptr) << id;
        return node;
    }
    UI_TextButton* Button(const std::string& id) const { return Get<UI_TextButton>(id); }
    RectF RectOf(const std::string& id) const {
        return dialog->GetNodeForID(id)->UI_GetWindowRectF();
    }
    Bitmap Picture() const { return RenderWindow(*dialog); }

    // Declared before the dialog, which is given its address, so it is built first and destroyed
    // last.
    moxui::utility::MemoryResourceManager resources;
    boost::intrusive_ptr<UI_ArchivedDialog> dialog;
    // The controls whose rectangles may hold ink. One added to the test layout must be listed here
    // too, or its pixels will count as strays.
    const std::vector<std::string> ids{"Label", "Popup", "List", "CancelButton", "OkButton"};
};

TEST_F(ControlPictureTest, EachControlIsDrawnInsideItsRectangleAndNothingElsewhere) {
    const Bitmap picture = Picture();
    ASSERT_EQ(picture.GetWidth(), 400);
    ASSERT_EQ(picture.GetHeight(), 300);
    std::vector<RectF> rects;
    for (const std::string& id : ids) {
        rects.push_back(RectOf(id));
        EXPECT_GT(CountPixels(picture, rects.back(),
                              [](Color c) {
                                  return !IsNear(
                                      c, moxui::render::Palette::Light().windowBackground, 6);
                              }),
                  40)
            << id << " left no mark in its rectangle";
    }
    int strays = 0;
    ForEachPixel(picture, {0, 0, 400, 300}, [&](std::int32_t x, std::int32_t y, Color c) {
        // A pixel belongs to a rectangle if its middle does. For one running from 10 to 20, pixel
        // 19 has its middle at 19.5 and is inside, while pixel 20 at 20.5 is outside.
        const moxcore::geom::PointF centre{x + 0.5f, y + 0.5f};
        const bool inControl = std::any_of(rects.begin(), rects.end(),
                                           [&](const RectF& r) { return r.Contains(centre); });
        // Adds one for each pixel outside every control that is not background. The tolerance is
        // tighter than the 6 used above, since here even a faint smear counts.
        strays += !inControl && !IsNear(c, moxui::render::Palette::Light().windowBackground, 2);
    });
    EXPECT_EQ(strays, 0) << "pixels painted outside every control";
}

TEST_F(ControlPictureTest, TheOkButtonIsTheDefaultButtonAndLooksDisabledWhenDisabled) {
    const RectF ok = RectOf("OkButton");
    const RectF cancel = RectOf("CancelButton");
    const Bitmap enabled = Picture();
    const float area = ok.width * ok.height;
    // Not the whole area, because the label's letters and the corners take some of the accent
    // away.
    EXPECT_GT(CountPixels(enabled, ok, IsAccentLike), area * 0.6f) << "OK is not the default";
    EXPECT_EQ(CountPixels(enabled, cancel, IsAccentLike), 0);

    // Only the state changes between the two pictures, so whatever differs in the button comes
    // from its being disabled.
    Button("OkButton")->UI_SetDisabled(true);
    const Bitmap disabled = Picture();
    EXPECT_EQ(CountPixels(disabled, ok, IsAccentLike), 0) << "a disabled OK keeps its accent";
    // Its text is faint: even its darkest pixel is much lighter than the Cancel label's ink.
    EXPECT_GT(DarkestLuminance(disabled, Shrunk(ok, 3)),
              DarkestLuminance(disabled, Shrunk(cancel, 3)) + 60);
    // The label is still there, only faint.
    EXPECT_LT(DarkestLuminance(disabled, Shrunk(ok, 3)),
              Luminance(moxui::render::Palette::Light().controlDisabled) - 40);
}

TEST_F(ControlPictureTest, AButtonHeldDownLooksPressedUntilReleased) {
    moxui::backend::HeadlessDriver driver(*dialog);
    const RectF cancel = RectOf("CancelButton");
    const float up = MeanLuminance(Picture(), Shrunk(cancel, 2));
    const moxcore::geom::PointF centre = driver.NodeCentre("CancelButton");
    moxui::ui::MouseEvent press;
    press.where = centre;
    // The press is dispatched on its own because a click through the driver would release the
    // button again before a picture could be taken. The driver serves only to find the centre.
    ASSERT_TRUE(dialog->UI_DispatchMouseDown(press));
    const float down = MeanLuminance(Picture(), Shrunk(cancel, 2));
    EXPECT_LT(down, up - 15) << "no pressed look";
    // Released outside: no click, and the button looks as before.
    press.where = {5, 5};
    dialog->UI_DispatchMouseUp(press);
    // Half a step of mean brightness allows for rounding only; a button still drawn as pressed
    // would be at least 15 darker.
    EXPECT_NEAR(MeanLuminance(Picture(), Shrunk(cancel, 2)), up, 0.5f);
    EXPECT_FALSE(dialog->GetResponse() == moxui::ui::OS_Dialog::kResponseCancel);
}

TEST_F(ControlPictureTest, TabFocusShowsARingOnTheFocusedControlOnly) {
    moxui::backend::HeadlessDriver driver(*dialog);
    const RectF cancel = RectOf("CancelButton");
    // Cancel has no accent pixels of its own, so those counted later can only come from the ring.
    EXPECT_EQ(CountPixels(Picture(), cancel, IsAccentLike), 0);
    // Popup, OK, Cancel are the stops, in reading order (OK stands left of Cancel).
    driver.Key(moxui::ui::Key::kTab);
    driver.Key(moxui::ui::Key::kTab);
    driver.Key(moxui::ui::Key::kTab);
    // Settles where the focus is before any pixels are counted, so a wrong tab order is not
    // mistaken for a drawing error.
    ASSERT_EQ(dialog->UI_GetFocus(), Button("CancelButton"));
    const Bitmap focused = Picture();
    // The ring runs round the edge of the button.
    const int ring = CountPixels(focused, cancel, IsAccentLike);
    // Twice the width plus height is about the length of an outline one pixel thick, and a fifth
    // may be missing at the corners. An 80 by 20 button has an outline of 200 and needs more than
    // 160 accent pixels.
    EXPECT_GT(ring, 2 * (cancel.width + cancel.height) * 0.8f);
    EXPECT_EQ(CountPixels(focused, Shrunk(cancel, 3), IsAccentLike), 0) << "the ring is a frame";
    EXPECT_EQ(CountPixels(focused, RectOf("Popup"), IsAccentLike), 0);

    // The ring goes with the focus.
    dialog->UI_SetFocus(nullptr);
    dialog->UI_SetFocus(Get<UI_Popup>("Popup"));
    const Bitmap popupFocused = Picture();
    EXPECT_GT(CountPixels(popupFocused, RectOf("Popup"), IsAccentLike), 50);
    EXPECT_EQ(CountPixels(popupFocused, cancel, IsAccentLike), 0);
}

TEST_F(ControlPictureTest, ThePopupShowsItsValueAndItsOpenMenuHighlightsIt) {
    moxui::backend::HeadlessDriver driver(*dialog);
    const RectF popup = RectOf("Popup");
    const Bitmap closed = Picture();
    driver.ClickNode("Popup");
    // The open menu is expected as the dialog's last child. Any other node there makes the cast
    // null and stops the test at the next line.
    const auto* menu =
        dynamic_cast<moxui::controls::UI_PopupMenu*>(dialog->GetChildren().back().get());
    ASSERT_NE(menu, nullptr);
    const Bitmap open = Picture();
    // Three rows under the popup; the current one (0) in the accent colour, the others not.
    const RectF current = menu->GetItemRect(0);
    // As many pixels as eight full lines across the row, so a thin frame or a few tinted letters
    // would not be enough.
    EXPECT_GT(CountPixels(open, Shrunk(current, 4), IsAccentLike), current.width * 8);
    for (std::size_t i = 1; i < 3; ++i) {
        const RectF row = menu->GetItemRect(i);
        EXPECT_EQ(CountPixels(open, row, IsAccentLike), 0) << "row " << i;
        EXPECT_LT(DarkestLuminance(open, row), 100) << "row " << i << " has no text";
        // The list covers what lay there before (the scroll view's frame and content).
        EXPECT_GT(
            CountNear(open, Shrunk(row, 4), moxui::render::Palette::Light().menuBackground, 3),
            row.width * 4);
    }
    // Escape closes the menu without a change: the picture is the closed one again.
    driver.Key(moxui::ui::Key::kEscape);
    const Bitmap again = Picture();
    int changed = 0;
    ForEachPixel(again, {0, 0, 400, 300}, [&](std::int32_t x, std::int32_t y, Color c) {
        // Compared exactly, with no tolerance: the same state has to give the same pixels.
        changed += c != closed.GetPixel(x, y);
    });
    EXPECT_EQ(changed, 0);

    // Picking entry 1 changes what the popup shows.
    driver.PickPopupEntry("Popup", 1);
    const Bitmap picked = Picture();
    int differ = 0;
    ForEachPixel(picked, popup, [&](std::int32_t x, std::int32_t y, Color c) {
        differ += c != closed.GetPixel(x, y);
    });
    EXPECT_GT(differ, 10);
}

TEST_F(ControlPictureTest, AScrollViewShowsABarOnlyWhenItsContentOverflowsAndTheThumbFollows) {
    auto* list = Get<UI_ScrollView>("List");
    const RectF view = RectOf("List");
    // Where the vertical bar is expected: two pixels in from the view's right, top and bottom
    // edges, hence a height of four less than the view's.
    const RectF strip{view.Right() - theme::kScrollBarWidth - 2, view.top + 2,
                      theme::kScrollBarWidth, view.height - 4};
    const RectF bottomStrip{view.left + 2, view.Bottom() - theme::kScrollBarWidth - 2,
                            view.width - 4, theme::kScrollBarWidth};
    // Tells the thumb by its darkness, so the light background of the view does not count as a
    // bar.
    const auto thumbPixels = [](Color c) { return Luminance(c) < 200; };
    EXPECT_EQ(CountPixels(Picture(), strip, thumbPixels), 0) << "a bar although all fits";

    // Five times as tall but no wider than the view, so only the vertical bar has a reason to
    // appear.
    list->SetContentSize({view.width, view.height * 5});
    const Bitmap top = Picture();
    const std::optional<RectF> thumbAtTop =
        InkBounds(top, strip, moxui::render::Palette::Light().viewBackground, 60);
    ASSERT_TRUE(thumbAtTop);
    // The thumb takes the same share of the strip as the view does of the content, here a fifth.
    // For a view 104 tall, the strip is 100 and the thumb should be about 20.
    EXPECT_NEAR(thumbAtTop->height, (view.height - 4) / 5, 4) << "thumb not sized by the view";
    EXPECT_EQ(CountPixels(top, bottomStrip, thumbPixels), 0) << "no horizontal overflow";

    // The furthest useful offset: five view heights of content less the one that is visible.
    list->SetScrollOffset({0, view.height * 4});
    const std::optional<RectF> thumbAtEnd =
        InkBounds(Picture(), strip, moxui::render::Palette::Light().viewBackground, 60);
    ASSERT_TRUE(thumbAtEnd);
    EXPECT_NEAR(thumbAtEnd->Bottom(), strip.Bottom(), 2);
    // The whole thumb must have moved clear of its first position, not merely have grown
    // downwards.
    EXPECT_GT(thumbAtEnd->top, thumbAtTop->Bottom());
}

TEST_F(ControlPictureTest, ALabelTooNarrowForItsTextEndsInAnEllipsisInsideItsRectangle) {
    auto* label = Get<UI_StaticText>("Label");
    const RectF box = RectOf("Label");
    const std::u16string text = u"Serveur Tessel pour les compositions et les séquences du projet";
    label->SetValue(text);
    const Bitmap longText = Picture();
    // Searches the full width of the dialog rather than the label's box, so text spilling out on
    // either side is found.
    const std::optional<RectF> ink =
        InkBounds(longText, {0, 0, 400, 30}, moxui::render::Palette::Light().windowBackground);
    ASSERT_TRUE(ink);
    EXPECT_GE(ink->left, box.left);
    EXPECT_LE(ink->Right(), box.Right());
    EXPECT_GT(ink->Right(), box.Right() - 20) << "the text should use the width it has";

    // What shows is the text's start and an ellipsis: exactly the picture of that short text.
    Bitmap scratch(1, 1);
    // One pixel is enough for the bitmap, because this canvas only measures and draws nothing.
    moxui::render::Canvas measure(scratch);
    // Left at its defaults, which must match the style the label draws with, or the two pictures
    // would differ.
    moxui::render::TextStyle style;
    const std::u16string shown = measure.FitText(text, box.width, style);
    // If the text had fitted whole, the comparison below would be between two equal labels and
    // prove nothing.
    ASSERT_EQ(shown.back(), u'\u2026');
    label->SetValue(shown);
    const Bitmap shortText = Picture();
    int differ = 0;
    ForEachPixel(shortText, box, [&](std::int32_t x, std::int32_t y, Color c) {
        differ += c != longText.GetPixel(x, y);
    });
    EXPECT_EQ(differ, 0);
}

TEST_F(ControlPictureTest, DisabledAndHiddenControlsShowAsSuch) {
    const RectF label = RectOf("Label");
    const float normal = DarkestLuminance(Picture(), label);
    Get<UI_StaticText>("Label")->UI_SetDisabled(true);
    EXPECT_GT(DarkestLuminance(Picture(), label), normal + 60);

    // A disabled parent makes its children look disabled too.
    Get<UI_StaticText>("Label")->UI_SetDisabled(false);
    // The label itself was enabled again just before, so any fading now comes from the root view
    // alone.
    dialog->GetRootView()->UI_SetDisabled(true);
    const Bitmap allDisabled = Picture();
    EXPECT_GT(DarkestLuminance(allDisabled, label), normal + 60);
    EXPECT_EQ(CountPixels(allDisabled, RectOf("OkButton"), IsAccentLike), 0);
    // Enabled again so that the check below sees the effect of hiding and nothing else.
    dialog->GetRootView()->UI_SetDisabled(false);

    Get<UI_Popup>("Popup")->UI_Hide(true);
    // A hidden control must leave plain background behind, without a frame or a faded value.
    EXPECT_EQ(CountPixels(Picture(), RectOf("Popup"),
                          [](Color c) {
                              return !IsNear(c, moxui::render::Palette::Light().windowBackground,
                                             2);
                          }),
              0);
}

}  // namespace
}  // namespace render_test
