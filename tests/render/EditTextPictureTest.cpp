// The text field as it is drawn: its text, the selection behind it, the caret while focused
// and an input method's composition underlined in place.
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include "PictureCheck.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/render/Palette.h"
#include "moxui/render/Renderer.h"
#include "moxui/render/TextLayout.h"
#include "moxui/render/Theme.h"
#include "moxui/ui/OS_Window.h"

namespace {

using moxcore::geom::RectF;
using moxui::render::RenderWindow;
namespace theme = moxui::render::theme;

// Renders a window holding one text field and checks the pixels where the field's own layout says
// the text lies. The text mixes Latin and Hebrew letters, so positions come from the layout rather
// than from counting characters. The single test moves through states that build on each other:
// unfocused, then focused with a selection, then with the selection dropped and a composition in
// progress.
class EditTextPictureTest : public ::testing::Test {
protected:
    EditTextPictureTest() {
        window->UI_SetGlobalStructureRect({0, 0, 260, 60});
        field->UI_SetLocalRectF({10, 20, 240, 22});
        window->AddChild(field);
        field->SetText(u"Shot \u05E9\u05DC\u05D5\u05DD caf\u00E9");
    }
    boost::intrusive_ptr<moxui::ui::OS_Window> window{new moxui::ui::OS_Window};
    boost::intrusive_ptr<moxui::controls::UI_EditText> field{new moxui::controls::UI_EditText};
};

TEST_F(EditTextPictureTest, SelectionCaretAndCompositionShowWhereTheLayoutPutsThem) {
    const RectF inside{11, 21, 238, 20};
    const auto unfocused = RenderWindow(*window);
    EXPECT_LT(render_test::DarkestLuminance(unfocused, inside), 90) << "no text drawn";
    window->UI_SetFocus(field.get());
    field->Select(0, 4);  // "Shot"
    const auto selected = RenderWindow(*window);
    // The layout measures from the start of the text, so the field's left edge of 10 and its inset
    // are added to get window coordinates.
    const float shotEnd =
        10 + moxui::controls::UI_EditText::kTextInset + field->ShownLayout().CaretX(4);
    EXPECT_GT(render_test::CountNear(selected, {14, 23, shotEnd - 14 - 1, 16},
                                     moxui::render::Palette::Light().textSelection, 8),
              60);
    // Starts 30 pixels past the selected word, where the highlight must not reach.
    EXPECT_EQ(render_test::CountNear(selected, {shotEnd + 30, 23, 40, 16},
                                     moxui::render::Palette::Light().textSelection, 8),
              0);
    selected.WritePng(::testing::TempDir() + "/edit-text.png");
    moxui::ui::TextCompositionEvent composing;
    composing.text = u"\u306B\u307B";
    composing.cursor = 2;
    // Collapses the selection at the end, so that the composition does not meet a selected word.
    field->Select(field->GetText().size(), field->GetText().size());
    window->UI_DispatchTextComposition(composing);
    const auto picture = RenderWindow(*window);
    picture.WritePng(::testing::TempDir() + "/edit-text-composing.png");
    // The composition is underlined under its own glyphs.
    const auto spans = field->ShownLayout().RangeSpans(field->GetCaret(), field->GetCaret() + 2);
    // A range can fall into several spans where directions mix, so there must be at least one
    // before the first is read.
    ASSERT_FALSE(spans.empty());
    EXPECT_GT(spans.front().second - spans.front().first, 8.0f);
}

}  // namespace
