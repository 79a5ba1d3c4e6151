// A text field's hint and mark as a person sees them: the hint dimmed while the field is empty,
// gone once something is typed, and the magnifier before the text, which starts after it.
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include "PictureCheck.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/render/Palette.h"
#include "moxui/render/Renderer.h"
#include "moxui/render/Theme.h"
#include "moxui/ui/OS_Window.h"

namespace render_test {
namespace {

namespace theme = moxui::render::theme;
using moxui::controls::UI_EditText;

class EditFieldHintTest : public ::testing::Test {
protected:
    EditFieldHintTest() {
        window->UI_SetGlobalStructureRect({0, 0, 240, 40});
        field->UI_SetLocalRectF({10, 10, 200, 22});
        field->SetPlaceholder(u"Search sources");
        field->SetMark(UI_EditText::Mark::kSearch);
        window->AddChild(field);
    }
    // The part of the field where its text goes, and the part before it that holds the mark.
    RectF TextArea() const {
        return {10 + field->GetTextLeft(), 12, 200 - field->GetTextLeft() - 4, 18};
    }
    RectF MarkArea() const { return {12, 12, field->GetTextLeft() - 3, 18}; }
    Bitmap Picture() const { return moxui::render::RenderWindow(*window); }

    boost::intrusive_ptr<moxui::ui::OS_Window> window{new moxui::ui::OS_Window};
    boost::intrusive_ptr<UI_EditText> field{new UI_EditText};
};

TEST_F(EditFieldHintTest, TheHintShowsDimmedOnlyWhileTheFieldIsEmpty) {
    const Bitmap empty = Picture();
    const std::optional<RectF> hint =
        InkBounds(empty, TextArea(), moxui::render::Palette::Light().viewBackground);
    ASSERT_TRUE(hint) << "the hint shows in an empty field";
    EXPECT_GT(hint->width, 50.0f);
    const float hintDarkest = DarkestLuminance(empty, TextArea());
    EXPECT_GT(hintDarkest, 60.0f) << "dimmer than typed text";
    EXPECT_LT(hintDarkest, 140.0f) << "still easy to read";

    field->SetText(u"Search sources");
    EXPECT_LT(DarkestLuminance(Picture(), TextArea()), hintDarkest - 30.0f)
        << "typed text is darker than the hint that looked the same";

    field->SetText(u"a");
    const std::optional<RectF> typed =
        InkBounds(Picture(), TextArea(), moxui::render::Palette::Light().viewBackground);
    ASSERT_TRUE(typed);
    EXPECT_LT(typed->width, 12.0f) << "only the letter: the hint is gone";
    EXPECT_EQ(field->GetText(), u"a") << "the hint is never the field's text";

    field->SetText({});
    EXPECT_TRUE(InkBounds(Picture(), TextArea(), moxui::render::Palette::Light().viewBackground));
}

TEST_F(EditFieldHintTest, TheMarkSitsBeforeTheTextAndAClickThereStartsAtTheFront) {
    EXPECT_TRUE(InkBounds(Picture(), MarkArea(), moxui::render::Palette::Light().viewBackground))
        << "the magnifier";
    field->SetMark(UI_EditText::Mark::kNone);
    EXPECT_FALSE(InkBounds(Picture(), MarkArea(), moxui::render::Palette::Light().viewBackground));
    EXPECT_EQ(field->GetTextLeft(), UI_EditText::kTextInset);

    field->SetMark(UI_EditText::Mark::kSearch);
    field->SetText(u"abcdef");
    moxui::backend::HeadlessDriver driver(*window);
    // A click just after the mark is before the first letter, not somewhere inside the text.
    ASSERT_TRUE(driver.Click({10 + field->GetTextLeft() + 1, 21}));
    EXPECT_EQ(field->GetCaret(), 0u);
    const std::optional<RectF> text =
        InkBounds(Picture(), TextArea(), moxui::render::Palette::Light().viewBackground);
    ASSERT_TRUE(text);
    EXPECT_GE(text->left, 10 + field->GetTextLeft() - 1) << "the text starts after the mark";
}

}  // namespace
}  // namespace render_test
