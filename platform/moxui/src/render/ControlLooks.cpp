#include "ControlLooks.h"

#include <algorithm>
#include <cmath>

#include "moxui/controls/UI_ContextMenu.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_PopupMenu.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/render/Canvas.h"
#include "moxui/render/Palette.h"
#include "moxui/render/TextLayout.h"
#include "moxui/render/Theme.h"
#include "moxui/ui/OS_Window.h"
#include "moxui/ui/UI_Dialog.h"

namespace moxui::render {

namespace {

using moxcore::geom::PointF;
using moxcore::geom::RectF;

RectF Inset(const RectF& r, float dx, float dy) {
    return {r.left + dx, r.top + dy, std::max(0.0f, r.width - 2 * dx),
            std::max(0.0f, r.height - 2 * dy)};
}

RectF OwnRect(const ui::UI_Node& node) {
    return node.UI_GetLocalRectF(false);
}

// The OK button of its dialog is the default button: Return presses it.
bool IsDefaultButton(const controls::UI_Button& button) {
    if (button.GetAppearance().defaultAppearance) {
        return true;
    }
    const auto* dialog = dynamic_cast<const ui::UI_Dialog*>(button.GetWindow());
    return dialog != nullptr && dialog->GetOkButton() == &button;
}

bool ShowsFocus(const controls::UI_ControlView& control) {
    return control.HasFocus() && !control.GetSuppressFocusDrawing();
}

struct ButtonLook {
    bool enabled = true;
    bool pressed = false;
    bool isDefault = false;
    bool focused = false;
    bool hovered = false;
};

// Whether the pointer is over the button (or a node inside it).
bool IsHovered(const controls::UI_Button& button) {
    const ui::OS_Window* window = button.GetWindow();
    for (const ui::UI_Node* node = window != nullptr ? window->UI_GetHover() : nullptr;
         node != nullptr; node = node->GetParent()) {
        if (node == &button) {
            return true;
        }
    }
    return false;
}

ButtonLook LookOf(const controls::UI_Button& button, bool enabled, bool canBeDefault) {
    ButtonLook look;
    look.enabled = enabled;
    look.pressed = enabled && button.GetDownState();
    look.isDefault = enabled && canBeDefault && IsDefaultButton(button);
    look.focused = enabled && ShowsFocus(button);
    look.hovered = enabled && IsHovered(button);
    return look;
}

void PaintButtonFace(const controls::UI_Button& button, Canvas& canvas, const ButtonLook& look) {
    const RectF rect = OwnRect(button);
    const controls::UI_Button::Appearance& appearance = button.GetAppearance();
    const float radius = appearance.cornerRadius;
    const float stroke = std::max(1.0f, appearance.strokeSize1);
    if (!look.enabled) {
        canvas.FillRoundedRect(rect, radius, canvas.GetPalette().controlDisabled);
        canvas.StrokeRoundedRect(rect, radius, stroke, canvas.GetPalette().controlDisabledBorder);
    } else if (look.isDefault) {
        canvas.FillRoundedRect(rect, radius,
                               look.pressed   ? canvas.GetPalette().accentPressed
                               : look.hovered ? canvas.GetPalette().accentHover
                                              : canvas.GetPalette().accent);
        canvas.StrokeRoundedRect(rect, radius, stroke, canvas.GetPalette().accentBorder);
    } else {
        canvas.FillRoundedRectGradient(rect, radius,
                                       look.pressed   ? canvas.GetPalette().controlPressedTop
                                       : look.hovered ? canvas.GetPalette().controlHoverTop
                                                      : canvas.GetPalette().controlTop,
                                       look.pressed   ? canvas.GetPalette().controlPressedBottom
                                       : look.hovered ? canvas.GetPalette().controlHoverBottom
                                                      : canvas.GetPalette().controlBottom);
        canvas.StrokeRoundedRect(rect, radius, stroke, canvas.GetPalette().controlBorder);
    }
    if (look.focused) {
        // The ring itself goes round the button (PaintFocusRing).
        if (look.isDefault) {
            // A light inner edge keeps the ring visible against the accent face.
            canvas.StrokeRoundedRect(Inset(rect, 2, 2), std::max(0.0f, radius - 2), 1,
                                     canvas.GetPalette().accentInnerEdge);
        }
    }
}

Color ButtonTextColor(const ButtonLook& look, const Palette& palette) {
    if (!look.enabled) {
        return palette.disabledText;
    }
    return look.isDefault ? palette.accentText : palette.text;
}

// Where a button's content goes: its rectangle moved by the content offset, and by the down
// offset while pressed.
RectF ContentRect(const controls::UI_Button& button, const ButtonLook& look) {
    const controls::UI_Button::Appearance& a = button.GetAppearance();
    RectF rect = OwnRect(button);
    rect.left += a.contentOffsetX + (look.pressed ? a.downOffsetX : 0.0f);
    rect.top += a.contentOffsetY + (look.pressed ? a.downOffsetY : 0.0f);
    return rect;
}

void PaintTextButton(const controls::UI_TextButton& button, Canvas& canvas, bool enabled) {
    const ButtonLook look = LookOf(button, enabled, true);
    PaintButtonFace(button, canvas, look);
    TextStyle style;
    style.color = ButtonTextColor(look, canvas.GetPalette());
    style.truncation = TextTruncation::kEndEllipsis;
    switch (button.GetTextAlignment()) {
        case controls::UI_TextButton::TextAlignment::kLeft:
            style.horizontal = HorizontalAlignment::kLeft;
            break;
        case controls::UI_TextButton::TextAlignment::kCenter:
            style.horizontal = HorizontalAlignment::kCenter;
            break;
        case controls::UI_TextButton::TextAlignment::kRight:
            style.horizontal = HorizontalAlignment::kRight;
            break;
    }
    const float inset = theme::kTextInset + button.GetTextIndent();
    canvas.DrawText(button.GetText(), Inset(ContentRect(button, look), inset, 0), style);
}

constexpr float kPopupArrowArea = 18.0f;

void PaintPopup(const controls::UI_Popup& popup, Canvas& canvas, bool enabled) {
    const ButtonLook look = LookOf(popup, enabled, false);
    PaintButtonFace(popup, canvas, look);
    const RectF content = ContentRect(popup, look);
    const float arrowLeft = content.Right() - kPopupArrowArea;
    if (popup.GetDrawDivider()) {
        canvas.DrawLine({std::floor(arrowLeft), content.top + 4},
                        {std::floor(arrowLeft), content.Bottom() - 4}, 1,
                        enabled ? canvas.GetPalette().controlBorder
                                : canvas.GetPalette().controlDisabledBorder);
    }
    // Two small chevrons, up and down: the control opens a list.
    const float cx = arrowLeft + kPopupArrowArea / 2;
    const float cy = content.top + content.height / 2;
    const Color arrow = enabled ? canvas.GetPalette().text : canvas.GetPalette().disabledText;
    canvas.FillPolygon({{cx - 3.5f, cy - 1.5f}, {cx + 3.5f, cy - 1.5f}, {cx, cy - 5.5f}}, arrow);
    canvas.FillPolygon({{cx - 3.5f, cy + 1.5f}, {cx + 3.5f, cy + 1.5f}, {cx, cy + 5.5f}}, arrow);
    const std::int32_t value = popup.GetValue();
    if (value < 0 || value >= static_cast<std::int32_t>(popup.GetItems().size())) {
        return;
    }
    TextStyle style;
    style.size = popup.GetFontSize();
    style.color = ButtonTextColor(look, canvas.GetPalette());
    const RectF textBox{content.left + theme::kTextInset, content.top,
                        std::max(0.0f, arrowLeft - content.left - theme::kTextInset - 3),
                        content.height};
    canvas.DrawText(popup.GetItems()[static_cast<std::size_t>(value)], textBox, style);
}

void PaintPopupMenu(const controls::UI_PopupMenu& menu, Canvas& canvas) {
    const std::size_t count = menu.GetItemCount();
    const controls::UI_Popup* popup = menu.GetPopup();
    if (count == 0 || popup == nullptr) {
        return;
    }
    const RectF first = menu.GetItemRect(0);
    const RectF list{first.left, first.top - 3, first.width,
                     menu.GetItemRect(count - 1).Bottom() - first.top + 6};
    canvas.FillRoundedRect({list.left + 1, list.top + 2, list.width, list.height}, 4,
                           canvas.GetPalette().menuShadow);
    canvas.FillRoundedRect(list, 4, canvas.GetPalette().menuBackground);
    canvas.StrokeRoundedRect(list, 4, 1, canvas.GetPalette().menuBorder);
    TextStyle style;
    style.size = popup->GetFontSize();
    for (std::size_t i = 0; i < count; ++i) {
        const RectF row = menu.GetItemRect(i);
        const bool current = static_cast<std::int32_t>(i) == popup->GetValue();
        const bool highlighted = i == menu.GetHighlighted();
        if (highlighted) {
            canvas.FillRect(Inset(row, 3, 0), canvas.GetPalette().accent);
        }
        style.color = highlighted ? canvas.GetPalette().accentText : canvas.GetPalette().text;
        if (current) {
            canvas.DrawText(u"\u2713", {row.left + 6, row.top, 14, row.height}, style);
        }
        const float textRight =
            controls::UI_PopupMenu::kTextLeft + controls::UI_PopupMenu::kTextRight;
        canvas.DrawText(popup->GetItems()[i],
                        {row.left + controls::UI_PopupMenu::kTextLeft, row.top,
                         row.width - textRight, row.height},
                        style);
    }
}

void PaintContextMenu(const controls::UI_ContextMenu& menu, Canvas& canvas) {
    const std::size_t count = menu.GetEntries().size();
    if (count == 0) {
        return;
    }
    const RectF first = menu.GetItemRect(0);
    const RectF list{first.left, first.top - 3, first.width,
                     menu.GetItemRect(count - 1).Bottom() - first.top + 6};
    canvas.FillRoundedRect({list.left + 1, list.top + 2, list.width, list.height}, 4,
                           canvas.GetPalette().menuShadow);
    canvas.FillRoundedRect(list, 4, canvas.GetPalette().menuBackground);
    canvas.StrokeRoundedRect(list, 4, 1, canvas.GetPalette().menuBorder);
    TextStyle style;
    style.size = controls::UI_ContextMenu::kFontSize;
    for (std::size_t i = 0; i < count; ++i) {
        const controls::UI_ContextMenu::Entry& entry = menu.GetEntries()[i];
        const RectF row = menu.GetItemRect(i);
        const bool highlighted = i == menu.GetHighlighted();
        if (highlighted) {
            canvas.FillRect(Inset(row, 3, 0), canvas.GetPalette().accent);
        }
        style.color = !entry.enabled ? canvas.GetPalette().disabledText
                      : highlighted  ? canvas.GetPalette().accentText
                                     : canvas.GetPalette().text;
        canvas.DrawText(
            entry.text,
            {row.left + controls::UI_ContextMenu::kTextLeft, row.top,
             row.width - controls::UI_ContextMenu::kTextLeft - controls::UI_ContextMenu::kTextRight,
             row.height},
            style);
    }
}

TextStyle LabelStyle(const controls::UI_StaticText& label, bool enabled, const Palette& palette) {
    TextStyle style;
    style.size = label.GetFontSize();
    style.color = !enabled           ? palette.disabledText
                  : label.IsDimmed() ? palette.hintText
                                     : palette.text;
    style.multiLine = label.IsMultiLine();
    switch (label.GetAlignment()) {
        case controls::UI_StaticText::Alignment::kLeftTop:
            style.horizontal = HorizontalAlignment::kLeft;
            style.vertical = VerticalAlignment::kTop;
            break;
        case controls::UI_StaticText::Alignment::kCenter:
            style.horizontal = HorizontalAlignment::kCenter;
            style.vertical = VerticalAlignment::kCenter;
            break;
        case controls::UI_StaticText::Alignment::kRightBottom:
            style.horizontal = HorizontalAlignment::kRight;
            style.vertical = VerticalAlignment::kBottom;
            break;
    }
    switch (label.GetTruncation()) {
        case controls::UI_StaticText::Truncation::kNone:
            style.truncation = TextTruncation::kNone;
            break;
        case controls::UI_StaticText::Truncation::kEnd:
            style.truncation = TextTruncation::kEnd;
            break;
        case controls::UI_StaticText::Truncation::kEndEllipsis:
            style.truncation = TextTruncation::kEndEllipsis;
            break;
        case controls::UI_StaticText::Truncation::kPathEllipsis:
            style.truncation = TextTruncation::kPathEllipsis;
            break;
    }
    return style;
}

void PaintStaticText(const controls::UI_StaticText& label, Canvas& canvas, bool enabled) {
    RectF box = OwnRect(label);
    if (label.HasPanel()) {
        canvas.FillRect(box, canvas.GetPalette().menuBackground);
        canvas.StrokeRoundedRect(box, 0, 1, canvas.GetPalette().menuBorder);
        box = Inset(box, theme::kTextInset, 2);
    }
    canvas.DrawText(label.GetValue(), box, LabelStyle(label, enabled, canvas.GetPalette()));
}

// A bar as the scroll view places it: its track and its thumb.
void PaintScrollBar(Canvas& canvas, const controls::UI_ScrollView::ScrollBar& bar) {
    canvas.FillRoundedRect(bar.track, theme::kScrollBarWidth / 2, canvas.GetPalette().scrollTrack);
    canvas.FillRoundedRect(bar.thumb, (theme::kScrollBarWidth - 2) / 2,
                           canvas.GetPalette().scrollThumb);
}

void PaintScrollViewFrame(const controls::UI_ScrollView& view, Canvas& canvas) {
    if (const auto bar = view.VerticalBar()) {
        PaintScrollBar(canvas, *bar);
    }
    if (const auto bar = view.HorizontalBar()) {
        PaintScrollBar(canvas, *bar);
    }
    canvas.StrokeRoundedRect(OwnRect(view), 0, 1, canvas.GetPalette().viewBorder);
}

// A magnifying glass centred in `box`: a ring and its handle to the lower right.
void PaintMagnifier(Canvas& canvas, const RectF& box, Color color) {
    const float side = 9.0f;
    const float left = std::floor(box.left + (box.width - side) / 2) - 1;
    const float top = std::floor(box.top + (box.height - side) / 2) - 1;
    canvas.StrokeRoundedRect({left, top, side, side}, side / 2, 1.5f, color);
    canvas.DrawLine({left + side - 1.5f, top + side - 1.5f}, {left + side + 3, top + side + 3},
                    2.0f, color);
}

// A text field: a white box, the selection behind the text, the composition underlined, the
// caret while focused. The text scrolls with the caret and is clipped inside the frame.
void PaintEditText(const controls::UI_EditText& field, Canvas& canvas, bool enabled) {
    const RectF rect = OwnRect(field);
    const bool focused = enabled && field.HasFocus();
    canvas.FillRect(
        rect, enabled ? canvas.GetPalette().viewBackground : canvas.GetPalette().controlDisabled);
    canvas.StrokeRoundedRect(
        rect, 0, 1,
        enabled ? canvas.GetPalette().viewBorder : canvas.GetPalette().controlDisabledBorder);
    const TextLayout& layout = field.ShownLayout();
    const RectF inner = Inset(rect, 1, 1);
    Canvas::ScopedState state(canvas);
    canvas.ClipRect(inner);
    const float left = field.GetTextLeft() - field.GetScrollX();
    const float top = std::floor((rect.height - layout.Height()) / 2);
    if (field.GetMark() == controls::UI_EditText::Mark::kSearch) {
        PaintMagnifier(canvas,
                       {inner.left + 2, inner.top, controls::UI_EditText::kMarkWidth, inner.height},
                       enabled ? canvas.GetPalette().hintText : canvas.GetPalette().disabledText);
    }
    if (field.GetText().empty() && field.GetComposition().empty() &&
        !field.GetPlaceholder().empty()) {
        TextStyle hint = field.GetTextStyle();
        hint.color = enabled ? canvas.GetPalette().hintText : canvas.GetPalette().disabledText;
        hint.truncation = TextTruncation::kEndEllipsis;
        canvas.DrawText(
            field.GetPlaceholder(),
            {field.GetTextLeft(), inner.top, inner.Right() - field.GetTextLeft() - 2, inner.height},
            hint);
    }
    const std::size_t composing = field.GetComposition().size();
    const std::size_t start = field.GetSelectionStart();
    const std::size_t end = field.GetSelectionEnd();
    if (end > start && composing == 0) {
        for (const auto& [x1, x2] : layout.RangeSpans(start, end)) {
            canvas.FillRect({left + x1, inner.top + 1, x2 - x1, inner.height - 2},
                            focused ? canvas.GetPalette().textSelection
                                    : canvas.GetPalette().inactiveSelection);
        }
    }
    canvas.DrawLayout(layout, {left, top},
                      enabled ? canvas.GetPalette().text : canvas.GetPalette().disabledText);
    if (composing > 0) {
        const std::size_t at = field.GetCaret();
        for (const auto& [x1, x2] : layout.RangeSpans(at, at + composing)) {
            canvas.FillRect({left + x1, top + layout.Height() - 1, x2 - x1, 1},
                            canvas.GetPalette().text);
        }
    }
    if (focused) {
        const float x = std::round(left + layout.CaretX(field.ShownCaret()));
        canvas.FillRect({x, inner.top + 2, 1, inner.height - 4}, canvas.GetPalette().text);
    }
}

}  // namespace

void PaintControlBelow(const ui::UI_Node& node, Canvas& canvas, bool enabled) {
    if (const auto* menu = dynamic_cast<const controls::UI_PopupMenu*>(&node)) {
        PaintPopupMenu(*menu, canvas);
    } else if (const auto* contextMenu = dynamic_cast<const controls::UI_ContextMenu*>(&node)) {
        PaintContextMenu(*contextMenu, canvas);
    } else if (const auto* popup = dynamic_cast<const controls::UI_Popup*>(&node)) {
        PaintPopup(*popup, canvas, enabled);
    } else if (const auto* textButton = dynamic_cast<const controls::UI_TextButton*>(&node)) {
        PaintTextButton(*textButton, canvas, enabled);
    } else if (const auto* button = dynamic_cast<const controls::UI_Button*>(&node)) {
        PaintButtonFace(*button, canvas, LookOf(*button, enabled, true));
    } else if (const auto* field = dynamic_cast<const controls::UI_EditText*>(&node)) {
        PaintEditText(*field, canvas, enabled);
    } else if (const auto* label = dynamic_cast<const controls::UI_StaticText*>(&node)) {
        PaintStaticText(*label, canvas, enabled);
    } else if (dynamic_cast<const controls::UI_ScrollView*>(&node) != nullptr) {
        canvas.FillRect(OwnRect(node), canvas.GetPalette().viewBackground);
    }
}

void PaintFocusRing(const ui::OS_Window& window, Canvas& canvas) {
    const ui::UI_Node* focused = window.UI_GetFocus();
    if (focused == nullptr || !focused->UI_IsReachable()) {
        return;
    }
    if (const auto* control = dynamic_cast<const controls::UI_ControlView*>(focused);
        control != nullptr && control->GetSuppressFocusDrawing()) {
        return;
    }
    // A view scrolled inside a scroll view shows as the scroll view: the ring goes round that,
    // so an empty list shows its focus too.
    const ui::UI_Node* ringed = focused;
    if (focused->GetParent() != nullptr && focused->GetParent()->UI_ShowsChildFocus()) {
        ringed = focused->GetParent();
    }
    const RectF rect = ringed->UI_GetWindowRectF();
    const float out = theme::kFocusRingOutset;
    static_assert(theme::kFocusRingOutset <= ui::OS_Window::kFocusDamageMargin,
                  "a focus change damages no more than this round the focused node");
    const auto* button = dynamic_cast<const controls::UI_Button*>(ringed);
    const float radius = button != nullptr ? button->GetAppearance().cornerRadius + out : 0.0f;
    canvas.StrokeRoundedRect(
        {rect.left - out, rect.top - out, rect.width + 2 * out, rect.height + 2 * out}, radius,
        theme::kFocusRingWidth, canvas.GetPalette().focusRing);
}

namespace {

TextStyle TooltipStyle(const Palette& palette) {
    TextStyle style;
    style.color = palette.tooltipText;
    style.truncation = TextTruncation::kNone;
    return style;
}

}  // namespace

PointF TooltipSize(const Canvas& canvas, const std::u16string& text) {
    const PointF size = canvas.MeasureText(text, TooltipStyle(canvas.GetPalette()));
    return {size.x + 2 * theme::kTooltipPadding, size.y + theme::kTooltipPadding};
}

void PaintTooltipBox(Canvas& canvas, const std::u16string& text, const RectF& box) {
    canvas.FillRect(box, canvas.GetPalette().tooltipBackground);
    canvas.StrokeRoundedRect(box, 0, 1, canvas.GetPalette().tooltipBorder);
    canvas.DrawText(text, Inset(box, theme::kTooltipPadding, 0), TooltipStyle(canvas.GetPalette()));
}

void PaintTooltip(const ui::OS_Window& window, Canvas& canvas) {
    const auto& tooltip = window.UI_GetTooltip();
    if (!tooltip || window.UI_IsTooltipInOwnWindow()) {
        return;
    }
    const RectF area = window.UI_GetLocalRectF(false);
    const PointF size = TooltipSize(canvas, tooltip->text);
    const float width = std::min(size.x, area.width);
    const float height = size.y;
    float left = tooltip->pointer.x + 4;
    float top = tooltip->pointer.y + 20;
    // Kept inside the window: flipped above the pointer at the bottom, moved left at the right.
    if (top + height > area.Bottom()) {
        top = tooltip->pointer.y - height - 4;
    }
    left = std::clamp(left, area.left, std::max(area.left, area.Right() - width));
    top = std::max(area.top, top);
    PaintTooltipBox(canvas, tooltip->text, {left, top, width, height});
}

moxcore::geom::RectF ChildClipRect(const ui::UI_Node& node) {
    if (const auto* view = dynamic_cast<const controls::UI_ScrollView*>(&node)) {
        return view->ContentClipRect();
    }
    return OwnRect(node);
}

void PaintControlAbove(const ui::UI_Node& node, Canvas& canvas, bool) {
    if (const auto* view = dynamic_cast<const controls::UI_ScrollView*>(&node)) {
        PaintScrollViewFrame(*view, canvas);
    }
}

}  // namespace moxui::render
