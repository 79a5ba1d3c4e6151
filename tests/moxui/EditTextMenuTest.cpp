// A text field's context menu and the primary selection, driven as a person would: right and
// middle clicks at points of the field, keys while the menu is open.
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>
#include <string>
#include <vector>

#include "moxcore/config/Localizer.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/controls/UI_ContextMenu.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/render/TextLayout.h"
#include "moxui/ui/OS_Window.h"

namespace {

using moxui::controls::UI_ContextMenu;
using moxui::controls::UI_EditText;
using moxui::ui::Key;
using moxui::ui::MouseButton;

class EditTextMenuTest : public ::testing::Test {
protected:
    EditTextMenuTest() : scope(backend) {
        window->UI_SetGlobalStructureRect({0, 0, 300, 200});
        field->SetID("Search");
        field->UI_SetLocalRectF({10, 10, 200, 22});
        window->AddChild(field);
        other->SetID("Other");
        other->UI_SetLocalRectF({10, 50, 200, 22});
        window->AddChild(other);
        window->UI_SetFocus(field.get());
    }
    // Gives the window point over a caret position of field, not of other. The field's left edge
    // is 10, and scrolling moves the text left, so the scroll is subtracted. The y is the middle
    // of the field: 10 + 22 / 2 = 21.
    moxcore::geom::PointF PointAt(std::size_t index) const {
        return {
            10 + UI_EditText::kTextInset - field->GetScrollX() + field->ShownLayout().CaretX(index),
            21};
    }
    // Goes straight to the window's dispatch so that the event can carry the right or middle
    // button.
    void Press(MouseButton button, moxcore::geom::PointF where) {
        moxui::ui::MouseEvent event;
        event.where = where;
        event.button = button;
        window->UI_DispatchMouseDown(event);
        window->UI_DispatchMouseUp(event);
    }
    // The open context menu: the window's front-most child.
    UI_ContextMenu* Menu() const {
        const auto& children = window->GetChildren();
        // With no menu open the last child is the field named Other, so the cast gives null. That
        // is how the tests see that a menu has closed.
        return children.empty() ? nullptr : dynamic_cast<UI_ContextMenu*>(children.back().get());
    }
    std::vector<bool> Enabled() const {
        std::vector<bool> enabled;
        // Needs an open menu, as Menu() is dereferenced unchecked; the test asserts that it is not
        // null first.
        for (const UI_ContextMenu::Entry& entry : Menu()->GetEntries()) {
            enabled.push_back(entry.enabled);
        }
        return enabled;
    }
    void ClickEntry(std::size_t index) {
        // The row's rectangle is in window coordinates, so its centre can be clicked as it stands.
        const moxcore::geom::RectF row = Menu()->GetItemRect(index);
        driver.Click({row.left + row.width / 2, row.top + row.height / 2});
    }

    moxui::backend::HeadlessBackend backend;
    // Declared before the window and the fields so that the backend is current by the time they
    // are created, and still is while they are destroyed.
    moxui::backend::ScopedDisplayBackend scope;
    boost::intrusive_ptr<moxui::ui::OS_Window> window{new moxui::ui::OS_Window};
    boost::intrusive_ptr<UI_EditText> field{new UI_EditText};
    boost::intrusive_ptr<UI_EditText> other{new UI_EditText};
    moxui::backend::HeadlessDriver driver{*window};
};

// The values serve as indices into the menu's entries, so their order has to match the order in
// which the menu lists them.
enum Entry : std::size_t { kCut, kCopy, kPaste, kDelete, kSelectAll };

TEST_F(EditTextMenuTest, EachEntryIsEnabledOnlyWhenItHasSomethingToActOn) {
    struct Case {
        const char* what;
        std::u16string text;
        bool selectSome;
        std::u16string clipboard;
        std::vector<bool> enabled;  // Cut, Copy, Paste, Delete, Select All
    } cases[] = {
        {"an empty field, an empty clipboard",
         u"",
         false,
         u"",
         {false, false, false, false, false}},
        {"text, nothing selected", u"Take 2", false, u"", {false, false, false, false, true}},
        {"a clipboard to paste", u"", false, u"x", {false, false, true, false, false}},
        {"a selection", u"Take 2", true, u"", {true, true, false, true, true}},
    };
    for (const Case& c : cases) {
        field->SetText(c.text);
        if (c.selectSome) {
            // Selects the first four characters, "Take", which is what substr(0, 4) below expects
            // to find still selected.
            field->Select(0, 4);
        }
        // Set in each case, even to an empty text, because the backend is shared by the loop and
        // would otherwise still hold the "x" of an earlier case.
        backend.SetClipboardText(c.clipboard);
        Press(MouseButton::kRight, PointAt(1));
        ASSERT_NE(Menu(), nullptr) << c.what;
        EXPECT_EQ(Enabled(), c.enabled) << c.what;
        EXPECT_EQ(field->GetSelectedText(), c.selectSome ? c.text.substr(0, 4) : u"")
            << "a right click leaves the selection as it was: " << c.what;
        // Closes the menu before the next case, whose right click is meant for the field.
        driver.Key(Key::kEscape);
        EXPECT_EQ(Menu(), nullptr) << c.what;
        EXPECT_EQ(window->UI_GetFocus(), field.get()) << "the focus comes back: " << c.what;
    }
}

TEST_F(EditTextMenuTest, TheEntriesCutCopyPasteDeleteAndSelectAll) {
    field->SetText(u"Opening shot");
    // "Opening " is eight characters long, so 8 to 12 is "shot". Cutting it leaves the caret at 8.
    field->Select(8, 12);
    Press(MouseButton::kRight, PointAt(10));
    ClickEntry(kCut);
    EXPECT_EQ(field->GetText(), u"Opening ");
    EXPECT_EQ(backend.GetClipboardText(), u"shot");
    EXPECT_EQ(Menu(), nullptr);

    // The click is at position 0, yet the text is pasted at 8: a right click does not move the
    // caret.
    Press(MouseButton::kRight, PointAt(0));
    ClickEntry(kPaste);
    EXPECT_EQ(field->GetText(), u"Opening shot") << "pasted at the caret";

    Press(MouseButton::kRight, PointAt(0));
    ClickEntry(kSelectAll);
    EXPECT_EQ(field->GetSelectedText(), u"Opening shot");
    // The click falls inside the selection of the whole text, which stays, so Copy takes the full
    // text.
    Press(MouseButton::kRight, PointAt(3));
    ClickEntry(kCopy);
    EXPECT_EQ(backend.GetClipboardText(), u"Opening shot");
    EXPECT_EQ(field->GetText(), u"Opening shot");

    field->Select(0, 8);
    Press(MouseButton::kRight, PointAt(3));
    ClickEntry(kDelete);
    EXPECT_EQ(field->GetText(), u"shot");
    EXPECT_EQ(backend.GetClipboardText(), u"Opening shot") << "Delete leaves the clipboard";
}

TEST_F(EditTextMenuTest, KeysSkipDisabledEntriesAndAClickBesideClosesWithNothingDone) {
    field->SetText(u"Take 2");
    // Gives Paste something to act on, so with nothing selected just Paste and Select All are
    // enabled.
    backend.SetClipboardText(u"Scene ");
    Press(MouseButton::kRight, PointAt(0));
    EXPECT_EQ(Menu()->GetHighlighted(), UI_ContextMenu::kNone);
    // From no highlight, Down passes Cut (0) and Copy (1) and lands on Paste (2). The next Down
    // passes Delete (3) and lands on Select All (4). Home returns to the first enabled entry,
    // again 2.
    driver.Key(Key::kDown);
    EXPECT_EQ(Menu()->GetHighlighted(), kPaste) << "Cut and Copy have nothing to act on";
    driver.Key(Key::kDown);
    EXPECT_EQ(Menu()->GetHighlighted(), kSelectAll) << "Delete neither";
    driver.Key(Key::kDown);
    EXPECT_EQ(Menu()->GetHighlighted(), kSelectAll) << "the last stays";
    driver.Key(Key::kHome);
    EXPECT_EQ(Menu()->GetHighlighted(), kPaste);

    ClickEntry(kCut);  // disabled: the menu stays, nothing changes
    ASSERT_NE(Menu(), nullptr);
    EXPECT_EQ(field->GetText(), u"Take 2");

    driver.Click({290, 190});  // beside the menu
    EXPECT_EQ(Menu(), nullptr);
    EXPECT_EQ(field->GetText(), u"Take 2");

    // A right click leaves the caret where it was (at the end): Paste goes there.
    Press(MouseButton::kRight, PointAt(0));
    // The menu opens anew without a highlight, so one Down reaches Paste and Return runs it. The
    // caret stands at 6, where SetText left it.
    driver.Key(Key::kDown);
    driver.Key(Key::kReturn);
    EXPECT_EQ(field->GetText(), u"Take 2Scene ");
}

TEST_F(EditTextMenuTest, TheMenuStaysInsideTheWindowAndSpeaksTheUsersLanguage) {
    moxcore::config::Localizer::Get().LoadText(
        "$$$/moxui/EditText/Cut=Couper\n$$$/moxui/EditText/SelectAll=Tout sélectionner\n", "fr_FR");
    field->SetText(u"Take 2");
    // The field spans 10 to 210 across and 10 to 32 down, so this point is near its lower right
    // corner, with 95 units left to the window's right edge.
    Press(MouseButton::kRight, {205, 30});
    ASSERT_NE(Menu(), nullptr);
    EXPECT_EQ(Menu()->GetEntries()[kCut].text, u"Couper");
    EXPECT_EQ(Menu()->GetEntries()[kCopy].text, u"Copy") << "a key the locale lacks";
    EXPECT_EQ(Menu()->GetEntries()[kSelectAll].text, u"Tout sélectionner");
    const moxcore::geom::RectF first = Menu()->GetItemRect(0);
    // The first and last rows are enough to bound the menu's height, as the rows are stacked.
    const moxcore::geom::RectF last = Menu()->GetItemRect(Menu()->GetEntries().size() - 1);
    EXPECT_LE(first.left + first.width, 300.0f);
    EXPECT_LT(first.left, 205.0f) << "it opens leftwards at the right edge";
    EXPECT_GE(first.top, 0.0f);
    EXPECT_LE(last.Bottom(), 200.0f);
}

TEST_F(EditTextMenuTest, SelectingOffersThePrimarySelectionAndAMiddleClickPastesItThere) {
    field->SetText(u"Opening shot");
    driver.MouseDown(PointAt(8));
    driver.MouseMove(PointAt(12), true);
    driver.MouseUp(PointAt(12));
    EXPECT_EQ(backend.GetPrimarySelectionText(), u"shot") << "a drag";
    driver.DoubleClick(PointAt(2));
    EXPECT_EQ(backend.GetPrimarySelectionText(), u"Opening") << "a word";
    // End drops the word's selection and puts the caret at 12; Shift and Left then select back to
    // 11, which is the final "t".
    driver.Key(Key::kEnd);
    driver.Key(Key::kLeft, moxui::ui::Modifiers(moxui::ui::kModShift));
    EXPECT_EQ(backend.GetPrimarySelectionText(), u"t") << "Shift and the keys";
    driver.Key(Key::kHome);
    EXPECT_EQ(backend.GetPrimarySelectionText(), u"t") << "no selection keeps what it was";

    // Pasted where the middle click points, in the field clicked, on one line; the selection
    // there does not count.
    window->UI_SetFocus(other.get());
    backend.SetPrimarySelectionText(u"Take\n4");
    // Selecting from code does not offer the text as the primary selection. If it did, "Opening"
    // would replace the text set just above and be pasted instead.
    field->Select(0, 7);
    Press(MouseButton::kMiddle, PointAt(8));
    EXPECT_EQ(field->GetText(), u"Opening Take 4shot");
    EXPECT_EQ(window->UI_GetFocus(), field.get());
    // The text goes in at 8 and is six characters long once the line break has become a space, so
    // the caret ends at 8 + 6 = 14.
    EXPECT_EQ(field->GetCaret(), 14u);

    other->SetText(u"ab");
    backend.SetPrimarySelectionText(u"");
    // The second field starts at y 50, so 61 is its middle, and the x is where its text begins.
    // The click moves the caret from the end to 0 although nothing is pasted.
    Press(MouseButton::kMiddle, {10 + UI_EditText::kTextInset, 61});
    EXPECT_EQ(other->GetText(), u"ab") << "an empty primary selection pastes nothing";
    EXPECT_EQ(other->GetCaret(), 0u);
}

}  // namespace
