#include "moxui/backend/CautionAlert.h"

#include <algorithm>
#include <cmath>

#include "CautionIcon.h"
#include "moxcore/config/Localizer.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/render/Bitmap.h"
#include "moxui/render/Canvas.h"

namespace moxui::backend {

namespace {

constexpr float kMargin = 20.0f;
constexpr float kIconSide = 40.0f;
constexpr float kTextLeft = kMargin + kIconSide + 16.0f;
constexpr float kTitleHeight = 20.0f;
constexpr float kTitleSize = 13.0f;
constexpr float kMessageSize = 11.0f;
constexpr float kDetailsGap = 4.0f;
constexpr float kDetailsHeight = 16.0f;
constexpr float kButtonWidth = 80.0f;
constexpr float kButtonHeight = 19.0f;

// The height the message needs, wrapped to `width`.
float MessageHeight(const std::u16string& message, float width) {
    render::Bitmap scratch(1, 1);
    render::Canvas canvas(scratch);
    render::TextStyle style;
    style.size = kMessageSize;
    style.multiLine = true;
    return std::ceil(canvas.MeasureText(message, style, width).y);
}

boost::intrusive_ptr<controls::UI_StaticText> MakeLabel(const std::string& id,
                                                        const std::u16string& text, float size,
                                                        bool multiLine) {
    boost::intrusive_ptr<controls::UI_StaticText> label(new controls::UI_StaticText);
    label->SetID(id);
    label->SetValue(text);
    label->SetFontSize(size);
    label->SetMultiLine(multiLine);
    return label;
}

}  // namespace

boost::intrusive_ptr<CautionAlert> CautionAlert::Make(const std::u16string& title,
                                                      const std::u16string& message,
                                                      const std::u16string& details) {
    boost::intrusive_ptr<CautionAlert> alert(new CautionAlert);
    alert->Build(title, message, details);
    return alert;
}

void CautionAlert::Build(const std::u16string& title, const std::u16string& message,
                         const std::u16string& details) {
    UI_SetTitle(title);
    const float textWidth = kWidth - kTextLeft - kMargin;
    const float messageTop = kMargin + kTitleHeight + 6.0f;
    const float messageHeight =
        std::clamp(MessageHeight(message, textWidth), kIconSide - kTitleHeight, kMaxMessageHeight);
    float textBottom = messageTop + messageHeight;
    if (!details.empty()) {
        auto line = MakeLabel("AlertDetails", details, kMessageSize, false);
        line->SetTruncation(controls::UI_StaticText::Truncation::kPathEllipsis);
        line->SetDimmed(true);
        line->UI_SetLocalRectF({kTextLeft, textBottom + kDetailsGap, textWidth, kDetailsHeight});
        AddChild(line);
        textBottom += kDetailsGap + kDetailsHeight;
    }
    const float buttonTop = std::max(textBottom, kMargin + kIconSide) + 16.0f;
    const float height = buttonTop + kButtonHeight + kMargin;

    boost::intrusive_ptr<CautionIcon> icon(new CautionIcon);
    icon->SetID("CautionIcon");
    icon->UI_SetLocalRectF({kMargin, kMargin, kIconSide, kIconSide});
    AddChild(icon);

    auto heading = MakeLabel("AlertTitle", title, kTitleSize, false);
    heading->UI_SetLocalRectF({kTextLeft, kMargin, textWidth, kTitleHeight});
    AddChild(heading);

    auto text = MakeLabel("AlertMessage", message, kMessageSize, true);
    text->UI_SetLocalRectF({kTextLeft, messageTop, textWidth, messageHeight});
    AddChild(text);

    boost::intrusive_ptr<controls::UI_TextButton> ok(new controls::UI_TextButton);
    ok->SetID("OkButton");
    ok->SetText(moxcore::config::Localizer::Get().GetString("$$$/mox/Alert/OK=OK"));
    ok->UI_SetLocalRectF({kWidth - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight});
    AddChild(ok);
    SetButtons(ok.get(), nullptr);

    UI_SetGlobalStructureRect(
        {0, 0, static_cast<std::int32_t>(kWidth), static_cast<std::int32_t>(std::ceil(height))});
}

bool CautionAlert::UI_KeyDown(const ui::KeyEvent& event) {
    // The one button answers Escape and Space as well: an alert has nothing to cancel, and
    // nothing else to press.
    if (event.key == ui::Key::kEscape || event.key == ui::Key::kSpace) {
        DefaultCloseOk();
        return true;
    }
    return UI_Dialog::UI_KeyDown(event);
}

std::string CautionAlert::DefaultAdapterName() const {
    return "moxui::backend::CautionAlert";
}

}  // namespace moxui::backend
