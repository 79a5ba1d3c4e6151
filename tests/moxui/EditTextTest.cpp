/*
 * Drives a text field in a window on the headless backend and checks its text, caret, selection,
 * clipboard, composition and scrolling. Input mostly enters through a HeadlessDriver or the
 * window's dispatch, so keys and text reach the field by way of the focus. The tests then read the
 * field's state or the layout it shows, whose caret positions the fixture also turns into window
 * points for the mouse. Positions count UTF-16 units, so one caret step can cover two of them.
 */
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>
#include <string>

#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/render/TextLayout.h"
#include "moxui/ui/OS_Window.h"

namespace {

using moxui::controls::UI_EditText;
using moxui::ui::Key;
using moxui::ui::Modifiers;

const Modifiers kShift(moxui::ui::kModShift);
const Modifiers kCtrl(moxui::ui::kModControl);
const Modifiers kCtrlShift(moxui::ui::kModControl | moxui::ui::kModShift);

class EditTextTest : public ::testing::Test {
protected:
    EditTextTest() : scope(backend) {
        window->UI_SetGlobalStructureRect({0, 0, 300, 100});
        field->SetID("Search");
        field->UI_SetLocalRectF({10, 10, 200, 22});
        window->AddChild(field);
        // Runs for SetText as well as for typing, so a test that counts changes has to include the
        // texts it sets itself.
        field->SetChangeAction([this] { ++changes; });
        window->UI_SetFocus(field.get());
    }
    void Press(Key key, Modifiers modifiers = {}) { driver.Key(key, modifiers); }
    // A shortcut arrives as a character key with a modifier. Press cannot send one, as it passes a
    // key without its letter.
    void Ctrl(char16_t letter) {
        moxui::ui::KeyEvent event;
        event.key = Key::kCharacter;
        event.character = letter;
        event.modifiers = kCtrl;
        driver.Key(event);
    }
    // The window point over caret position `index` of the field's text.
    moxcore::geom::PointF PointAt(std::size_t index) const {
        // The shown layout includes a running composition, so during one the index counts in the
        // text on screen and not in GetText().
        const float x = field->ShownLayout().CaretX(index);
        return {10 + UI_EditText::kTextInset - field->GetScrollX() + x, 21};
    }
    std::u16string Selected() const { return field->GetSelectedText(); }

    moxui::backend::HeadlessBackend backend;
    moxui::backend::ScopedDisplayBackend scope;
    boost::intrusive_ptr<moxui::ui::OS_Window> window{new moxui::ui::OS_Window};
    boost::intrusive_ptr<UI_EditText> field{new UI_EditText};
    moxui::backend::HeadlessDriver driver{*window};
    int changes = 0;
};

TEST_F(EditTextTest, TypingInsertsAtTheCaretAndKeysMoveAndDelete) {
    driver.TypeText(u"Shot 42");
    EXPECT_EQ(field->GetText(), u"Shot 42");
    EXPECT_EQ(changes, 7) << "the Space key adds nothing, its text does";
    // Text, caret and selection are what is expected after the key. A step starts where the one
    // before it ended, so the rows cannot be reordered. For example, Left moves the caret from 7
    // to 6, and Backspace then removes the "4" at index 5, which leaves "Shot 2" with the caret at
    // 5.
    struct Step {
        Key key;
        Modifiers modifiers;
        std::u16string text;
        std::size_t caret;
        std::u16string selected;
    } steps[] = {
        {Key::kLeft, {}, u"Shot 42", 6, u""},     {Key::kBackspace, {}, u"Shot 2", 5, u""},
        {Key::kHome, {}, u"Shot 2", 0, u""},      {Key::kDelete, {}, u"hot 2", 0, u""},
        {Key::kRight, kShift, u"hot 2", 1, u"h"}, {Key::kRight, kShift, u"hot 2", 2, u"ho"},
        {Key::kRight, {}, u"hot 2", 2, u""},  // a selection collapses to its end
        {Key::kEnd, kShift, u"hot 2", 5, u"t 2"}, {Key::kBackspace, {}, u"ho", 2, u""},
        {Key::kLeft, kCtrl, u"ho", 0, u""},
    };
    for (const Step& step : steps) {
        Press(step.key, step.modifiers);
        // The row number comes from pointer subtraction, which works because step is a reference
        // into the array; a copy would break it.
        EXPECT_EQ(field->GetText(), step.text) << "step " << (&step - steps);
        EXPECT_EQ(field->GetCaret(), step.caret) << "step " << (&step - steps);
        EXPECT_EQ(Selected(), step.selected) << "step " << (&step - steps);
    }
    // The last step left the caret at 0 in "ho", so the two letters go in front of it.
    driver.TypeText(u"Ec");  // typing replaces nothing when nothing is selected
    EXPECT_EQ(field->GetText(), u"Echo");
}

TEST_F(EditTextTest, WordsSelectAllAndTheClipboard) {
    field->SetText(u"Opening shot, take two");
    Press(Key::kHome);
    Press(Key::kRight, kCtrl);
    EXPECT_EQ(field->GetCaret(), 7u) << "the end of \"Opening\"";
    // A step to the right stops at the end of a word, so from 7 it takes in the space before the
    // next one: 7 to 12 is " shot".
    Press(Key::kRight, kCtrlShift);
    EXPECT_EQ(Selected(), u" shot");
    Ctrl(u'x');
    EXPECT_EQ(field->GetText(), u"Opening, take two");
    EXPECT_EQ(backend.GetClipboardText(), u" shot");
    Press(Key::kEnd);
    Ctrl(u'v');
    EXPECT_EQ(field->GetText(), u"Opening, take two shot");
    // Deletes back to the start of the word and leaves the space before it, hence the trailing
    // space expected below.
    Press(Key::kBackspace, kCtrl);
    EXPECT_EQ(field->GetText(), u"Opening, take two ");
    Ctrl(u'a');
    EXPECT_EQ(Selected(), field->GetText());
    Ctrl(u'c');
    EXPECT_EQ(backend.GetClipboardText(), u"Opening, take two ");
    // The line break and the tab become one space each in the field, while the clipboard keeps
    // them as they are. That lets the last check tell an untouched clipboard from one written by
    // Ctrl+C.
    backend.SetClipboardText(u"two\nlines\there");
    Ctrl(u'v');  // replaces the whole selection, on one line
    EXPECT_EQ(field->GetText(), u"two lines here");
    Ctrl(u'c');  // nothing selected: the clipboard keeps what it had
    EXPECT_EQ(backend.GetClipboardText(), u"two\nlines\there");
}

TEST_F(EditTextTest, ALetterAndItsCombiningAccentMoveAndDeleteAsOne) {
    field->SetText(u"Cafe\u0301s \U0001F3AC");  // é as e + U+0301, and a clapper board
    // Nine units: "Cafe" is 4, the accent 1, "s" and the space 2, and the emoji 2. One step left
    // from the end gives 7.
    const std::size_t end = field->GetText().size();
    Press(Key::kLeft);
    EXPECT_EQ(field->GetCaret(), end - 2) << "the emoji's surrogate pair is one position";
    Press(Key::kHome);
    // Four steps for C, a, f and the accented e, which takes two units: 1, 2, 3, then 5.
    for (int i = 0; i < 4; ++i) {
        Press(Key::kRight);
    }
    EXPECT_EQ(field->GetCaret(), 5u) << "after the accent, never between it and its e";
    Press(Key::kBackspace);
    EXPECT_EQ(field->GetText(), u"Cafs \U0001F3AC");
    // An empty range just places the caret.
    field->Select(4, 4);
    EXPECT_EQ(field->GetCaret(), 4u);
}

TEST_F(EditTextTest, RightToLeftTextMovesTheCaretOnScreen) {
    // Hebrew after Latin: logical order and screen order part in the Hebrew word.
    field->SetText(u"Shot \u05E9\u05DC\u05D5\u05DD 7");
    Press(Key::kHome);
    float lastX = field->ShownLayout().CaretX(field->GetCaret());
    std::size_t moves = 0;
    // Twenty presses exceed the text's 11 units, so the caret reaches the end and the remaining
    // presses must leave it there.
    for (int i = 0; i < 20 && moves < 30; ++i, ++moves) {
        Press(Key::kRight);
        const float x = field->ShownLayout().CaretX(field->GetCaret());
        // The x on screen is compared, not the index, because inside the Hebrew word the index can
        // fall while the caret moves right. The small tolerance absorbs float rounding.
        EXPECT_GE(x, lastX - 0.01f) << "Right went left at step " << i;
        lastX = x;
    }
    EXPECT_EQ(field->ShownLayout().CaretX(field->GetCaret()),
              field->ShownLayout().CaretX(field->GetText().size()));
    // A selection of the Hebrew word covers it on screen whatever its direction.
    const auto spans = field->ShownLayout().RangeSpans(5, 9);
    // Asserted because front() on an empty list would be undefined. Units 5 to 9 are the four
    // Hebrew letters after "Shot ".
    ASSERT_FALSE(spans.empty());
    EXPECT_GT(spans.front().second - spans.front().first, 10.0f);
}

TEST_F(EditTextTest, AnInputMethodsCompositionShowsInPlaceUntilCommitted) {
    field->SetText(u"ab");
    Press(Key::kLeft);
    moxui::ui::TextCompositionEvent composing;
    composing.text = u"\u306B\u307B";  // にほ
    // The cursor counts inside the composition. The caret was at 1, after the "a", so it is shown
    // at 1 + 2 = 3.
    composing.cursor = 2;
    EXPECT_TRUE(window->UI_DispatchTextComposition(composing));
    EXPECT_EQ(field->GetText(), u"ab") << "a composition is not text yet";
    EXPECT_EQ(field->ShownLayout().GetText(), u"a\u306B\u307Bb");
    EXPECT_EQ(field->ShownCaret(), 3u);
    // The one change is the SetText above; composing adds none.
    EXPECT_EQ(changes, 1);
    driver.Type(u"\u65E5\u672C");  // the method commits 日本 as text
    EXPECT_EQ(field->GetText(), u"a\u65E5\u672Cb");
    EXPECT_TRUE(field->GetComposition().empty());
    EXPECT_EQ(field->GetCaret(), 3u);
    composing.text = u"x";
    window->UI_DispatchTextComposition(composing);
    // An empty composition ends the running one without committing it, so the shown text must
    // equal the real text again.
    composing.text.clear();
    window->UI_DispatchTextComposition(composing);  // cancelled
    EXPECT_EQ(field->ShownLayout().GetText(), field->GetText());
}

TEST_F(EditTextTest, TheMousePutsTheCaretDragsASelectionAndDoubleClickTakesAWord) {
    field->SetText(u"Opening shot");
    driver.Click(PointAt(4));
    EXPECT_EQ(field->GetCaret(), 4u);
    driver.MouseDown(PointAt(8));
    driver.MouseMove(PointAt(12), true);
    driver.MouseUp(PointAt(12));
    EXPECT_EQ(Selected(), u"shot");
    // Shift extends from where the drag began, at 8, and not from its end at 12. So 2 to 8 is
    // selected, which is "ening " with its space.
    driver.Click(PointAt(2), kShift);
    EXPECT_EQ(Selected(), u"ening ");
    driver.DoubleClick(PointAt(3));
    EXPECT_EQ(Selected(), u"Opening");
    // Far past the end: the end.
    driver.Click({205, 21});
    EXPECT_EQ(field->GetCaret(), field->GetText().size());
}

TEST_F(EditTextTest, ALongTextScrollsToKeepTheCaretInView) {
    field->UI_SetLocalRectF({10, 10, 60, 22});
    field->SetText(u"A very long name of a shot that runs on");
    EXPECT_GT(field->GetScrollX(), 0.0f);
    // The caret's place in the visible part: its x in the full text less the scroll. It must fit
    // in the width of 60 without the inset on both sides, with half a unit of slack.
    const float caretX = field->ShownLayout().CaretX(field->GetCaret()) - field->GetScrollX();
    EXPECT_LE(caretX, 60 - 2 * UI_EditText::kTextInset + 0.5f);
    Press(Key::kHome);
    EXPECT_EQ(field->GetScrollX(), 0.0f);
}

// The field holds at most its maximum: a paste keeps what fits (never half a surrogate pair),
// typing into a full field changes nothing, and SetText keeps the start of a longer text. A
// hostile paste, a letter with 100,000 combining marks, is laid out only as far as it fits.
TEST_F(EditTextTest, TheFieldHoldsAtMostItsMaximumLength) {
    EXPECT_EQ(field->GetMaxLength(), UI_EditText::kDefaultMaxLength);
    std::u16string marks = u"a";
    marks.append(100'000, u'\u0301');
    backend.SetClipboardText(marks);
    Ctrl(u'v');
    EXPECT_EQ(field->GetText().size(), UI_EditText::kDefaultMaxLength);
    EXPECT_EQ(field->GetCaret(), UI_EditText::kDefaultMaxLength);
    EXPECT_EQ(field->ShownLayout().GetText().size(), UI_EditText::kDefaultMaxLength);

    // Lowering the maximum cuts the text already in the field at once, here to the "a" and five
    // marks.
    field->SetMaxLength(6);
    EXPECT_EQ(field->GetText(), marks.substr(0, 6));
    field->SetText(u"Shot");
    // Taken after SetText, which counts as a change itself.
    const int before = changes;
    backend.SetClipboardText(u"1\U0001F3AC2");  // "1", a clapper board (a pair), "2"
    // "Shot" leaves room for two units. The "1" takes one and the pair needs two, so the paste
    // stops there and does not go on to the "2". One unit is left for "x", and "y" is refused.
    // That makes two changes: the paste and the "x".
    Ctrl(u'v');
    EXPECT_EQ(field->GetText(), u"Shot1") << "the pair does not fit whole";
    driver.TypeText(u"xy");
    EXPECT_EQ(field->GetText(), u"Shot1x");
    EXPECT_EQ(changes, before + 2) << "a key that adds nothing changes nothing";
}

TEST_F(EditTextTest, ReturnEscapeAndTabAreLeftToTheWindowAndTheFieldIsATabStop) {
    for (Key key : {Key::kReturn, Key::kEscape, Key::kTab}) {
        // False means the field did not take the key, so that whatever holds the field can act on
        // it. UI_KeyDown is called directly to see that answer.
        EXPECT_FALSE(field->UI_KeyDown(moxui::ui::KeyEvent{key, 0, {}}));
    }
    // Clears the focus the fixture gave, so that the click alone accounts for it afterwards.
    window->UI_SetFocus(nullptr);
    driver.Click(PointAt(0));
    EXPECT_EQ(window->UI_GetFocus(), field.get()) << "a click focuses the field";
    // The field had the focus until now, yet once disabled it must not take the typed text.
    field->UI_SetDisabled(true);
    driver.Type(u"x");
    EXPECT_EQ(field->GetText(), u"");
}

}  // namespace
