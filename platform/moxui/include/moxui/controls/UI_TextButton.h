#pragma once

#include <string>

#include "moxui/controls/UI_Button.h"

namespace moxui::controls {

// A button with a text; the "moxui::controls::UI_TextButton" section gives "text" (required,
// localised when in parentheses), "textAlignment" and "textIndent".
class UI_TextButton : public UI_Button {
public:
    enum class TextAlignment : std::int32_t { kLeft = 0, kCenter = 1, kRight = 2 };

    UI_TextButton() = default;

    void SetText(const std::u16string& value) {
        text = value;
        UI_Invalidate();
    }
    const std::u16string& GetText() const { return text; }
    TextAlignment GetTextAlignment() const { return textAlignment; }
    void SetTextAlignment(TextAlignment value) { textAlignment = value; }
    float GetTextIndent() const { return textIndent; }

    void ReadArchive(const ui::NodeArchive& archive) override;
    // Its own name, else its text.
    std::u16string UI_GetAccessibleName() const override;

protected:
    std::string DefaultAdapterName() const override;

private:
    std::u16string text;
    TextAlignment textAlignment = TextAlignment::kCenter;
    float textIndent = 0;
};

}  // namespace moxui::controls
