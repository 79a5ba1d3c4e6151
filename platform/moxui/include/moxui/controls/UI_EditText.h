#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "moxui/controls/UI_ControlView.h"
#include "moxui/render/TextStyle.h"

namespace moxui::render {
class TextLayout;
}

namespace moxui::controls {

// A one-line text field, edited as on a desktop.
//
// Caret and selection: a click puts the caret, Shift-click and a drag extend the selection, a
// double-click selects a word. Left/Right move by one caret position on screen (a letter with
// its accents is one; in right-to-left text Left still goes left), Ctrl+Left/Right by word,
// Home/End to the ends; Shift extends the selection with each of them; Ctrl+A selects all.
// Backspace and Delete remove the selection, else the position before / after the caret.
// Ctrl+X, Ctrl+C and Ctrl+V cut, copy and paste through the display backend's clipboard (the
// system's, in a window). Typed text (Key::kCharacter, a space included) replaces the selection.
//
// A right click opens a context menu (UI_ContextMenu) of Cut, Copy, Paste, Delete and Select All,
// each enabled only when it has something to act on, in the user's language. Selecting with the
// mouse, Shift and the keys, or Ctrl+A offers the selected text as the primary selection; a
// middle click pastes the primary selection where it points (both through the display backend).
//
// Input methods: a composition (UI_TextComposition) shows in place at the caret, underlined,
// until the method commits it as typed text or clears it. Return, Escape and Tab are left to
// the dialog. The field takes the keyboard focus on a click and is a tab stop.
//
// Positions are UTF-16 indexes into the text, always on caret positions. The change action
// runs after every change of the text, typed or set by SetText.
//
// The field holds at most GetMaxLength() units: typed or pasted text past it keeps what fits
// (whole characters), and SetText keeps the start of a longer text. Each change lays the text
// out again, so the bound keeps every keystroke cheap.
class UI_EditText : public UI_ControlView {
public:
    static constexpr float kTextInset = 4.0f;
    // Longer than any path or search text the dialogs take.
    static constexpr std::size_t kDefaultMaxLength = 4096;

    UI_EditText();
    ~UI_EditText() override;

    const std::u16string& GetText() const { return text; }
    // Replaces the text; the caret goes to its end with nothing selected.
    void SetText(std::u16string newText);
    using ChangeAction = std::function<void()>;
    void SetChangeAction(ChangeAction action) { changeAction = std::move(action); }
    // A hint shown dimmed while the field is empty and nothing is being composed (what to type
    // in it); it is never the field's text.
    const std::u16string& GetPlaceholder() const { return placeholder; }
    void SetPlaceholder(std::u16string hint);
    // A mark before the text that says what the field is for; the text starts after it.
    enum class Mark { kNone, kSearch };
    Mark GetMark() const { return mark; }
    void SetMark(Mark newMark);
    static constexpr float kMarkWidth = 16.0f;
    // Where the text starts in the field's coordinates, before any scrolling: the inset, and
    // the mark's width when there is one.
    float GetTextLeft() const { return kTextInset + (mark == Mark::kNone ? 0.0f : kMarkWidth); }
    std::size_t GetMaxLength() const { return maxLength; }
    // At least 1; a longer text is cut to it.
    void SetMaxLength(std::size_t units);

    std::size_t GetCaret() const { return caret; }
    // The selected range [start, end); empty when start == end.
    std::size_t GetSelectionStart() const { return std::min(anchor, caret); }
    std::size_t GetSelectionEnd() const { return std::max(anchor, caret); }
    std::u16string GetSelectedText() const;
    // Selects from `from` to `to` (the caret); both are brought to caret positions.
    void Select(std::size_t from, std::size_t to);
    void SelectAll();
    bool HasSelection() const { return GetSelectionEnd() > GetSelectionStart(); }

    // What the context menu and the shortcuts do. Cut, Copy and Delete need a selection;
    // Paste replaces the selection with the clipboard's text as one line.
    void Cut();
    void Copy() const;
    void Paste();
    void DeleteSelection();

    // What an input method is composing (empty when nothing is), and its cursor.
    const std::u16string& GetComposition() const { return composition; }
    std::int32_t GetCompositionCursor() const { return compositionCursor; }

    const render::TextStyle& GetTextStyle() const { return style; }
    // How far the text is scrolled left so that the caret shows in a narrow field.
    float GetScrollX() const { return scrollX; }
    // The text as it shows (with a composition in place) laid out in the field's style.
    const render::TextLayout& ShownLayout() const;
    // The caret's index into the shown text (after the composition's cursor, while composing).
    std::size_t ShownCaret() const;

    bool UI_MouseDown(const ui::MouseEvent& event) override;
    bool UI_MouseMoved(const ui::MouseEvent& event) override;
    bool UI_MouseUp(const ui::MouseEvent& event) override;
    bool UI_KeyDown(const ui::KeyEvent& event) override;
    bool UI_TextComposition(const ui::TextCompositionEvent& event) override;

protected:
    void UI_LocalRectChanged() override;
    std::string DefaultAdapterName() const override;

private:
    const render::TextLayout& Layout() const;
    void TextChanged();
    void MoveCaret(std::size_t to, bool extend);
    void ReplaceSelection(const std::u16string& with);
    bool HandleShortcut(const ui::KeyEvent& event);
    bool HandleMovement(const ui::KeyEvent& event);
    bool HandleCaretMove(const ui::KeyEvent& event);
    // The selection becomes the primary selection, when there is one.
    void OfferPrimarySelection() const;
    // `where` in the field's coordinates.
    void PastePrimarySelection(moxcore::geom::PointF where);
    void OpenContextMenu(moxcore::geom::PointF where);
    bool HandleDeletion(const ui::KeyEvent& event);
    std::size_t IndexAtPoint(moxcore::geom::PointF point) const;
    void KeepCaretInView();

    std::u16string text;
    std::u16string placeholder;
    Mark mark = Mark::kNone;
    std::size_t maxLength = kDefaultMaxLength;
    std::size_t caret = 0;
    std::size_t anchor = 0;
    std::u16string composition;
    std::int32_t compositionCursor = 0;
    render::TextStyle style;
    float scrollX = 0.0f;
    bool dragging = false;
    ChangeAction changeAction;
    // Caches, remade when the text or the composition changes.
    mutable std::unique_ptr<render::TextLayout> layout;
    mutable std::unique_ptr<render::TextLayout> shownLayout;
};

}  // namespace moxui::controls
