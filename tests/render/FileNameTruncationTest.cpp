// File names give way in the middle so that the part that tells files apart and the extension
// stay; the popup's open menu is as wide as its longest entry.
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include "PictureCheck.h"
#include "moxcore/config/Localizer.h"
#include "moxui/TestLayout.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_PopupMenu.h"
#include "moxui/render/Canvas.h"
#include "moxui/render/Palette.h"
#include "moxui/render/Renderer.h"
#include "moxui/render/Theme.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "moxui/utility/MemoryResourceManager.h"

namespace render_test {
namespace {

using moxui::render::Canvas;
using moxui::render::TextStyle;
using moxui::render::TextTruncation;

// Checks that a file name too wide for its box is cut in the middle, and that a popup's open menu
// widens to fit its entries. The first fixture fits names on a canvas and inspects the resulting
// strings. The second builds a dialog from the test layout, refills its popup, opens the menu by a
// click and compares the row rectangles with the measured text, the closed popup and the window.
// The long name here has a stem far longer than its extension, which leaves room to cut at several
// widths.
const std::u16string kLongName =
    u"A very long project name that goes on to number seven.kinemoproj";

class FileNameTruncationTest : public ::testing::Test {
protected:
    static TextStyle FileName() {
        TextStyle style;
        style.truncation = TextTruncation::kFileNameEllipsis;
        return style;
    }
    // Measures without the file name truncation, so the width is that of the string as it stands.
    float Width(const std::u16string& text) const { return canvas.MeasureText(text, {}).x; }

    Bitmap bitmap{400, 40, 0xFFFFFFFF};
    Canvas canvas{bitmap};
};

TEST_F(FileNameTruncationTest, CutsInTheMiddleKeepingTheEndAndTheExtension) {
    // Three degrees of tightness, since the split between start and end must hold as the box
    // shrinks.
    for (const float share : {0.8f, 0.6f, 0.45f}) {
        const float width = Width(kLongName) * share;
        const std::u16string fitted = canvas.FitText(kLongName, width, FileName());
        SCOPED_TRACE(share);
        EXPECT_LE(Width(fitted), width);
        EXPECT_GT(Width(fitted), width * 0.8f) << "shortened far more than needed: " << share;
        const std::size_t ellipsis = fitted.find(u'\u2026');
        // The position is used below as the length of the kept start, so the test cannot go on
        // without it.
        ASSERT_NE(ellipsis, std::u16string::npos);
        EXPECT_EQ(kLongName.compare(0, ellipsis, fitted, 0, ellipsis), 0) << "the start stays";
        const std::u16string end = fitted.substr(ellipsis + 1);
        // The extension with its dot is 11 characters, so a longer end proves that part of the
        // stem before it was kept too.
        EXPECT_GT(end.size(), std::u16string(u".kinemoproj").size()) << "some of the stem's end";
        EXPECT_EQ(kLongName.compare(kLongName.size() - end.size(), end.size(), end), 0)
            << "the end stays whole";
        // Taking the extension's 11 characters off the end leaves its share of the stem. With an
        // end of 25 characters, that share is 14 and the start must have at least 15.
        EXPECT_GT(ellipsis, end.size() - 11) << "the start keeps the larger share";
    }
}

TEST_F(FileNameTruncationTest, EdgeCasesOfNamesAndBoxes) {
    struct Case {
        std::u16string name;
        std::u16string box;  // a text as wide as the box
        std::u16string expectedEnd;
    };
    for (const Case& c : std::vector<Case>{
             // No extension: the end of the name stays all the same.
             {u"Recording from the second camera of day three", u"Recording from the…three",
              u"three"},
             // A dot file has no extension to keep apart.
             {u".a hidden settings file with a long name", u".a hidden sett…long name", u"name"},
             // Several dots: only the last starts the extension.
             {u"Trailer version 2.final cut.kinemoproj", u"Trailer ve…cut.kinemoproj",
              u".kinemoproj"},
         }) {
        // The box is as wide as a plausible shortened name, so the full name cannot fit, while the
        // exact place of the cut is left open.
        const std::u16string fitted = canvas.FitText(c.name, Width(c.box) + 1, FileName());
        SCOPED_TRACE(std::string(c.box.begin(), c.box.end()));
        EXPECT_LE(Width(fitted), Width(c.box) + 1);
        EXPECT_NE(fitted.find(u'\u2026'), std::u16string::npos) << "not cut";
        EXPECT_EQ(fitted.substr(fitted.size() - c.expectedEnd.size()), c.expectedEnd);
    }
    // A name that fits stays whole.
    EXPECT_EQ(canvas.FitText(u"Trailer.kinemoproj", 300, FileName()), u"Trailer.kinemoproj");
    // A box too narrow for "…" and the extension falls back to an end ellipsis.
    const float narrow = Width(u"A very\u2026");
    // Room for about six characters and an ellipsis, which is less than the extension needs, so
    // keeping the end is out of the question.
    const std::u16string fitted = canvas.FitText(kLongName, narrow + 1, FileName());
    EXPECT_EQ(fitted.back(), u'\u2026');
    // Searching backwards from position 0 can match only there, so this asks whether the text
    // starts with "A ".
    EXPECT_EQ(fitted.rfind(u"A ", 0), 0u);
    // Nothing fits: nothing shows.
    EXPECT_EQ(canvas.FitText(kLongName, 2, FileName()), u"");
}

class PopupMenuWidthTest : public ::testing::Test {
protected:
    PopupMenuWidthTest() {
        resources.Add("XML", "TESTDLOG", 1033, moxui_test::ToXML(moxui_test::TestDialogLayout()));
        dialog.reset(new moxui::ui::UI_ArchivedDialog(nullptr, &resources, "TestDlog", u"Test",
                                                      nullptr, true, true, {}, {}, false));
        // Null if the layout has no popup of that id. A constructor cannot stop a test, so each
        // test asserts on the pointer first. The dialog owns the control.
        popup = dynamic_cast<moxui::controls::UI_Popup*>(dialog->GetNodeForID("Popup").get());
    }

    // Clears first, so the entries and their row numbers are just those of the given list.
    void SetItems(const std::vector<std::u16string>& items) const {
        popup->ClearItems();
        for (const std::u16string& item : items) {
            popup->AddItem(item);
        }
    }
    // Looks the menu up afresh on each call, because it belongs to one opening of the popup; a
    // pointer kept from an earlier one must not be reused. Gives null if no such node is found.
    moxui::controls::UI_PopupMenu* Menu() const {
        return dynamic_cast<moxui::controls::UI_PopupMenu*>(
            dialog->GetNodeForID("Popup.menu").get());
    }

    moxui::utility::MemoryResourceManager resources;
    boost::intrusive_ptr<moxui::ui::UI_ArchivedDialog> dialog;
    moxui::controls::UI_Popup* popup = nullptr;
};

TEST_F(PopupMenuWidthTest, OpenMenuIsAsWideAsItsLongestEntryAndShowsItWhole) {
    ASSERT_NE(popup, nullptr);
    const std::u16string longest = u"Kinemo (*.kinemoproj, *.kinemobackup)";
    SetItems({u"All Servers", longest, u"Vireo (*.vireoproj)"});
    const RectF closed = popup->UI_GetWindowRectF();
    moxui::backend::HeadlessDriver(*dialog).ClickNode("Popup");
    ASSERT_NE(Menu(), nullptr);
    const RectF row = Menu()->GetItemRect(1);
    Bitmap scratch(1, 1);
    TextStyle style;
    // Measured in the popup's own font size, or the text would not be comparable with the row
    // drawn for it.
    style.size = popup->GetFontSize();
    const float text = Canvas(scratch).MeasureText(longest, style).x;
    EXPECT_GE(row.width, text + moxui::controls::UI_PopupMenu::kTextLeft +
                             moxui::controls::UI_PopupMenu::kTextRight);
    // An upper limit as well, so a menu that simply takes the whole window does not pass.
    EXPECT_LE(row.width, text + 40);
    EXPECT_EQ(row.left, closed.left);
    EXPECT_EQ(popup->UI_GetWindowRectF(), closed) << "the closed popup keeps its rectangle";
    // What the row shows is the entry whole: its ink runs past the popup's own right edge.
    const Bitmap picture = moxui::render::RenderWindow(*dialog);
    const auto ink = InkBounds(picture, row, moxui::render::Palette::Light().menuBackground);
    ASSERT_TRUE(ink.has_value());
    // Ink more than 20 pixels beyond the closed popup shows that the entry was not cut at the old
    // width.
    EXPECT_GT(ink->Right(), closed.Right() + 20);
}

TEST_F(PopupMenuWidthTest, MenuStaysInsideItsWindow) {
    ASSERT_NE(popup, nullptr);
    // A single entry of 120 wide letters asks for far more room than the window has.
    SetItems({std::u16string(120, u'W')});
    moxui::backend::HeadlessDriver(*dialog).ClickNode("Popup");
    ASSERT_NE(Menu(), nullptr);
    const RectF row = Menu()->GetItemRect(0);
    EXPECT_GE(row.left, 0.0f);
    EXPECT_LE(row.Right(), dialog->UI_GetLocalRectF(false).width);
    // A short list keeps the popup's width.
    Menu()->Close();
    // The menu was closed before the entries change, so the next click opens a new one sized for
    // the short list.
    SetItems({u"One", u"Two"});
    moxui::backend::HeadlessDriver(*dialog).ClickNode("Popup");
    ASSERT_NE(Menu(), nullptr);
    EXPECT_EQ(Menu()->GetItemRect(0).width, popup->UI_GetWindowRectF().width);
}

}  // namespace
}  // namespace render_test
