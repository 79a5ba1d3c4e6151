#pragma once

#include <string>

#include "moxui/controls/UI_ControlView.h"

namespace moxui::controls {

// A label. The "moxui::controls::UI_StaticText" section gives "text" (required, localised when
// in parentheses), "alignment", "fontSize", "multiLine" and "textTruncation".
class UI_StaticText : public UI_ControlView {
public:
    enum class Alignment : std::int32_t { kLeftTop = 0, kCenter = 1, kRightBottom = 2 };
    enum class Truncation : std::int32_t {
        kNone = 0,
        kEnd = 1,
        kEndEllipsis = 2,
        kPathEllipsis = 3
    };

    UI_StaticText() = default;

    void SetValue(const std::u16string& text);
    const std::u16string& GetValue() const { return value; }

    Alignment GetAlignment() const { return alignment; }
    void SetAlignment(Alignment a) { alignment = a; }
    Truncation GetTruncation() const { return truncation; }
    void SetTruncation(Truncation t) { truncation = t; }
    float GetFontSize() const { return fontSize; }
    void SetFontSize(float size) { fontSize = size; }
    bool IsMultiLine() const { return multiLine; }
    void SetMultiLine(bool on) { multiLine = on; }
    // A label that lies over other content (a message over a list) gets an opaque panel of its
    // own behind the text, framed, with the text inset from the frame. Off by default.
    bool HasPanel() const { return panel; }
    void SetPanel(bool on) { panel = on; }
    // Secondary text (a details line) in the palette's dimmed colour, which still reads at
    // 4.5:1 on the window. Off by default.
    bool IsDimmed() const { return dimmed; }
    void SetDimmed(bool on) { dimmed = on; }

    void ReadArchive(const ui::NodeArchive& archive) override;
    // Its own name, else its text.
    std::u16string UI_GetAccessibleName() const override;

protected:
    std::string DefaultAdapterName() const override;

private:
    std::u16string value;
    Alignment alignment = Alignment::kLeftTop;
    Truncation truncation = Truncation::kEndEllipsis;
    float fontSize = 11;
    bool multiLine = false;
    bool panel = false;
    bool dimmed = false;
};

}  // namespace moxui::controls
