/*
 * A single-line text field with selection, clipboard, input method composition and horizontal
 * scrolling. The selection runs between anchor and caret, which are equal when nothing is
 * selected. Edits by typing, deleting and pasting go through ReplaceSelection, which enforces the
 * length limit and ends in TextChanged; SetText cuts to the limit itself and ends there too.
 * TextChanged drops the cached layouts, scrolls to the caret and then notifies. Composed text is
 * kept apart from the real text and is merged in only for display.
 */
#include "moxui/controls/UI_EditText.h"

#include <algorithm>
#include <string_view>

#include "accessibility/AccessibilityHooks.h"
#include "moxcore/config/Localizer.h"
#include "moxui/backend/DisplayBackend.h"
#include "moxui/controls/UI_ContextMenu.h"
#include "moxui/render/TextLayout.h"

namespace moxui::controls {

namespace {

// One line: line breaks and tabs of a pasted text become spaces.
std::u16string OneLine(std::u16string pasted) {
    // Each character is replaced by itself, so a carriage return followed by a line feed becomes
    // two spaces.
    std::replace_if(
        pasted.begin(), pasted.end(),
        [](char16_t c) { return c == u'\n' || c == u'\r' || c == u'\t'; }, u' ');
    return pasted;
}

std::u16string Localized(const char* keyWithDefault) {
    return moxcore::config::Localizer::Get().GetString(keyWithDefault);
}

// Accepts the letter in either case, so Ctrl+C works with Shift or Caps Lock too: for u'c' the
// second comparison is with u'C'.
bool IsWordCharacterKey(const ui::KeyEvent& event, char16_t letter) {
    return event.key == ui::Key::kCharacter && event.modifiers.Has(ui::kModControl) &&
           (event.character == letter || event.character == letter - u'a' + u'A');
}

// The first `most` units of `text`, never ending in half a surrogate pair.
std::u16string_view Head(std::u16string_view text, std::size_t most) {
    if (text.size() <= most) {
        return text;
    }
    // A high surrogate as the last kept unit would lose its partner, so the cut moves one unit
    // back: a letter followed by a pair, cut to 2 units, keeps just the letter.
    if (most > 0 && text[most - 1] >= 0xD800 && text[most - 1] < 0xDC00) {
        --most;
    }
    return text.substr(0, most);
}

}  // namespace

UI_EditText::UI_EditText() {
    SetWantsFocus(true);
}

UI_EditText::~UI_EditText() = default;

std::string UI_EditText::DefaultAdapterName() const {
    return "moxui::controls::UI_EditText";
}

// Built on first use and kept until TextChanged drops it. A reference obtained here must not be
// used after the text has changed.
const render::TextLayout& UI_EditText::Layout() const {
    if (!layout) {
        layout = std::make_unique<render::TextLayout>(text, style);
    }
    return *layout;
}

// The text as displayed, with the composition inserted at the caret. While nothing is being
// composed this is the plain layout. The cached copy has to be reset whenever the composition
// changes, as UI_TextComposition does.
const render::TextLayout& UI_EditText::ShownLayout() const {
    if (composition.empty()) {
        return Layout();
    }
    if (!shownLayout) {
        std::u16string shown = text;
        shown.insert(caret, composition);
        shownLayout = std::make_unique<render::TextLayout>(std::move(shown), style);
    }
    return *shownLayout;
}

std::size_t UI_EditText::ShownCaret() const {
    // The input method's cursor is held within the composition: with the caret at 3, two composed
    // units and a cursor of 5, the result is 3 + 2 = 5.
    const auto cursor = static_cast<std::size_t>(std::clamp<std::int32_t>(
        compositionCursor, 0, static_cast<std::int32_t>(composition.size())));
    return caret + (composition.empty() ? 0 : cursor);
}

// Text over the limit is cut without complaint, any composition is dropped and the caret goes to
// the end. The change action runs even when the new text equals the old.
void UI_EditText::SetText(std::u16string newText) {
    text = std::move(newText);
    text.resize(Head(text, maxLength).size());
    composition.clear();
    caret = anchor = text.size();
    UI_Invalidate();
    TextChanged();
}

void UI_EditText::SetMaxLength(std::size_t units) {
    // The limit is at least one unit. Text already too long is cut by way of SetText, which also
    // moves the caret and notifies.
    maxLength = std::max<std::size_t>(units, 1);
    if (text.size() > maxLength) {
        SetText(text);
    }
}

std::u16string UI_EditText::GetSelectedText() const {
    return text.substr(GetSelectionStart(), GetSelectionEnd() - GetSelectionStart());
}

void UI_EditText::Select(std::size_t from, std::size_t to) {
    // Snapped to caret positions: never half a surrogate pair or a letter without its accent.
    auto snap = [this](std::size_t index) {
        index = std::min(index, text.size());
        const render::TextLayout& l = Layout();
        // One step back and one forward returns to the index only if it is a caret position. For a
        // letter and its accent in units 0 and 1, index 1 goes to 0 and then 2, so it snaps to 0.
        const std::size_t after = l.NextPosition(l.PreviousPosition(index));
        return after == index ? index : l.PreviousPosition(index);
    };
    anchor = snap(from);
    caret = snap(to);
    KeepCaretInView();
}

void UI_EditText::SelectAll() {
    anchor = 0;
    caret = text.size();
    KeepCaretInView();
}

void UI_EditText::TextChanged() {
    // The layouts go first because KeepCaretInView measures with them. Callers must have set the
    // caret and anchor for the new text already.
    layout.reset();
    shownLayout.reset();
    KeepCaretInView();
    if (accessibility::AccessibilityHooks* hooks = accessibility::GetHooks()) {
        hooks->TextChanged(*this);
    }
    if (changeAction) {
        const ChangeAction run = changeAction;  // the action may replace itself
        run();
    }
}

// Moving without extending brings the anchor along, which clears the selection; extending leaves
// the anchor as the fixed end.
void UI_EditText::MoveCaret(std::size_t to, bool extend) {
    caret = std::min(to, text.size());
    if (!extend) {
        anchor = caret;
    }
    KeepCaretInView();
}

void UI_EditText::ReplaceSelection(const std::u16string& with) {
    const std::size_t start = GetSelectionStart();
    // What remains once the selection is gone decides the room: with a limit of 10, a text of 9
    // and 2 units selected, 7 are kept and up to 3 new ones go in. An empty replacement deletes
    // the selection.
    const std::size_t kept = text.size() - (GetSelectionEnd() - start);
    const std::u16string_view fits = Head(with, maxLength > kept ? maxLength - kept : 0);
    if (fits.empty() && kept == text.size()) {
        return;  // a full field: nothing typed goes in, nothing changes
    }
    text.replace(start, GetSelectionEnd() - start, fits);
    caret = anchor = start + fits.size();
    TextChanged();
}

void UI_EditText::SetPlaceholder(std::u16string hint) {
    placeholder = std::move(hint);
}

void UI_EditText::SetMark(Mark newMark) {
    mark = newMark;
    KeepCaretInView();
}

void UI_EditText::KeepCaretInView() {
    const float visible =
        std::max(0.0f, UI_GetLocalRectF(false).width - GetTextLeft() - kTextInset);
    const float x = ShownLayout().CaretX(ShownCaret());
    // With 100 units visible and the caret at 130, an unscrolled field scrolls to 30, putting the
    // caret at the right end.
    if (x - scrollX > visible) {
        scrollX = x - visible;
    } else if (x < scrollX) {
        scrollX = x;
    }
    // After the text shrinks or the field widens, the scroll is pulled back so that no empty space
    // is left beyond the end of the text.
    scrollX = std::clamp(scrollX, 0.0f, std::max(0.0f, ShownLayout().Width() - visible));
}

void UI_EditText::UI_LocalRectChanged() {
    UI_ControlView::UI_LocalRectChanged();
    KeepCaretInView();
}

std::size_t UI_EditText::IndexAtPoint(moxcore::geom::PointF point) const {
    // Undoes the inset and the scroll to get a position in the text. This uses the layout without
    // the composition.
    return Layout().IndexAtX(point.x - GetTextLeft() + scrollX);
}

bool UI_EditText::UI_MouseDown(const ui::MouseEvent& event) {
    if (event.button == ui::MouseButton::kRight) {
        OpenContextMenu(event.where);
        return true;
    }
    if (event.button == ui::MouseButton::kMiddle) {
        PastePrimarySelection(event.where);
        return true;
    }
    if (event.button != ui::MouseButton::kLeft) {
        return false;
    }
    // A click abandons the composition, so the position is looked up in the text that will remain
    // on display.
    composition.clear();
    shownLayout.reset();
    const std::size_t at = IndexAtPoint(event.where);
    if (event.clickCount >= 2) {
        const render::TextLayout& l = Layout();
        // Stepping one position on before looking back for the word's start keeps a hit on a
        // word's first letter from reaching into the word before.
        Select(l.PreviousWordStart(l.NextPosition(at)), l.NextWordEnd(at));
        OfferPrimarySelection();
        return true;
    }
    MoveCaret(at, event.modifiers.Has(ui::kModShift));
    dragging = true;
    return true;
}

bool UI_EditText::UI_MouseMoved(const ui::MouseEvent& event) {
    if (!dragging || !event.buttonHeld) {
        return false;
    }
    MoveCaret(IndexAtPoint(event.where), true);
    return true;
}

bool UI_EditText::UI_MouseUp(const ui::MouseEvent&) {
    const bool was = dragging;
    dragging = false;
    // The selection is offered once, when the drag ends, rather than at every movement.
    if (was) {
        OfferPrimarySelection();
    }
    return was;
}

// A recognised shortcut counts as handled even when it has no effect, such as copying without a
// selection.
bool UI_EditText::HandleShortcut(const ui::KeyEvent& event) {
    if (IsWordCharacterKey(event, u'a')) {
        SelectAll();
        OfferPrimarySelection();
        return true;
    }
    if (IsWordCharacterKey(event, u'c')) {
        Copy();
        return true;
    }
    if (IsWordCharacterKey(event, u'x')) {
        Cut();
        return true;
    }
    if (IsWordCharacterKey(event, u'v')) {
        Paste();
        return true;
    }
    return false;
}

bool UI_EditText::HandleMovement(const ui::KeyEvent& event) {
    const bool moved = HandleCaretMove(event);
    // Only movement with Shift can extend a selection. If it ends up empty, nothing is offered and
    // the earlier primary selection stays.
    if (moved && event.modifiers.Has(ui::kModShift)) {
        OfferPrimarySelection();
    }
    return moved;
}

// Left and Right collapse a selection only when pressed without Shift or Ctrl; otherwise they move
// from the caret. With a single line, Up and Down act as Home and End.
bool UI_EditText::HandleCaretMove(const ui::KeyEvent& event) {
    const bool extend = event.modifiers.Has(ui::kModShift);
    const bool byWord = event.modifiers.Has(ui::kModControl);
    const render::TextLayout& l = Layout();
    const bool hasSelection = GetSelectionEnd() > GetSelectionStart();
    switch (event.key) {
        case ui::Key::kLeft:
            if (hasSelection && !extend && !byWord) {
                MoveCaret(GetSelectionStart(), false);  // a selection collapses to its side
            } else {
                MoveCaret(byWord ? l.PreviousWordStart(caret) : l.MoveVisually(caret, -1), extend);
            }
            return true;
        case ui::Key::kRight:
            if (hasSelection && !extend && !byWord) {
                MoveCaret(GetSelectionEnd(), false);
            } else {
                MoveCaret(byWord ? l.NextWordEnd(caret) : l.MoveVisually(caret, 1), extend);
            }
            return true;
        case ui::Key::kHome:
        case ui::Key::kUp:
            MoveCaret(0, extend);
            return true;
        case ui::Key::kEnd:
        case ui::Key::kDown:
            MoveCaret(text.size(), extend);
            return true;
        default:
            return false;
    }
}

bool UI_EditText::HandleDeletion(const ui::KeyEvent& event) {
    if (event.key != ui::Key::kBackspace && event.key != ui::Key::kDelete) {
        return false;
    }
    // With nothing selected, the anchor is moved over the character or word to delete, making it a
    // selection for the step below. If the anchor cannot move, as at the end of the text, nothing
    // is removed but the key is still handled.
    if (GetSelectionEnd() == GetSelectionStart()) {
        const render::TextLayout& l = Layout();
        const bool byWord = event.modifiers.Has(ui::kModControl);
        if (event.key == ui::Key::kBackspace) {
            anchor = byWord ? l.PreviousWordStart(caret) : l.PreviousPosition(caret);
        } else {
            anchor = byWord ? l.NextWordEnd(caret) : l.NextPosition(caret);
        }
    }
    if (GetSelectionEnd() > GetSelectionStart()) {
        ReplaceSelection({});
    }
    return true;
}

bool UI_EditText::UI_KeyDown(const ui::KeyEvent& event) {
    if (!UI_IsReachable()) {
        return false;
    }
    if (event.key == ui::Key::kReturn || event.key == ui::Key::kEscape ||
        event.key == ui::Key::kTab) {
        return false;  // the dialog's
    }
    if (HandleShortcut(event) || HandleMovement(event) || HandleDeletion(event)) {
        return true;
    }
    if (event.key == ui::Key::kSpace) {
        return true;  // its text follows as a character
    }
    // Control characters and combinations with Ctrl or Alt are not typed in; they are left to
    // whoever handles the key next.
    if (event.key == ui::Key::kCharacter && !event.modifiers.Any(ui::kModControl | ui::kModAlt) &&
        event.character >= u' ' && event.character != 0x7F) {
        composition.clear();  // a commit replaces what was being composed
        ReplaceSelection(std::u16string(1, event.character));
        return true;
    }
    return false;
}

// Changes only what is displayed: the text stays as it is and no change action runs until the
// characters are committed.
bool UI_EditText::UI_TextComposition(const ui::TextCompositionEvent& event) {
    composition = event.text;
    compositionCursor = event.cursor;
    shownLayout.reset();
    KeepCaretInView();
    return true;
}

void UI_EditText::Cut() {
    if (HasSelection()) {
        // Copy reads the selection, so it has to run before the selection is removed.
        Copy();
        ReplaceSelection({});
    }
}

void UI_EditText::Copy() const {
    backend::DisplayBackend* backend = backend::DisplayBackend::GetCurrent();
    if (backend != nullptr && HasSelection()) {
        backend->SetClipboardText(GetSelectedText());
    }
}

void UI_EditText::Paste() {
    if (backend::DisplayBackend* backend = backend::DisplayBackend::GetCurrent()) {
        ReplaceSelection(OneLine(backend->GetClipboardText()));
    }
}

void UI_EditText::DeleteSelection() {
    if (HasSelection()) {
        ReplaceSelection({});
    }
}

void UI_EditText::OfferPrimarySelection() const {
    backend::DisplayBackend* backend = backend::DisplayBackend::GetCurrent();
    if (backend != nullptr && HasSelection()) {
        backend->SetPrimarySelectionText(GetSelectedText());
    }
}

void UI_EditText::PastePrimarySelection(moxcore::geom::PointF where) {
    backend::DisplayBackend* backend = backend::DisplayBackend::GetCurrent();
    if (backend == nullptr || !UI_IsReachable()) {
        return;
    }
    // Where the pointer is, as X11 applications paste it, whatever was selected.
    const std::u16string pasted = OneLine(backend->GetPrimarySelectionText());
    composition.clear();
    shownLayout.reset();
    // Collapsing the selection here makes the following ReplaceSelection insert at the pointer
    // instead of overwriting what was selected.
    MoveCaret(IndexAtPoint(where), false);
    if (!pasted.empty()) {
        ReplaceSelection(pasted);
    }
}

void UI_EditText::OpenContextMenu(moxcore::geom::PointF where) {
    if (!UI_IsReachable()) {
        return;
    }
    backend::DisplayBackend* backend = backend::DisplayBackend::GetCurrent();
    const bool selected = HasSelection();
    const bool canPaste = backend != nullptr && !backend->GetClipboardText().empty();
    // The menu keeps the field alive while it is open; each action acts on the field as it is
    // when picked.
    const boost::intrusive_ptr<UI_EditText> self(this);
    // Which entries are enabled is settled as the menu opens. Cut, Copy and DeleteSelection check
    // for a selection again when picked.
    std::vector<UI_ContextMenu::Entry> entries = {
        {Localized("$$$/moxui/EditText/Cut=Cut"), selected, [self] { self->Cut(); }},
        {Localized("$$$/moxui/EditText/Copy=Copy"), selected, [self] { self->Copy(); }},
        {Localized("$$$/moxui/EditText/Paste=Paste"), canPaste, [self] { self->Paste(); }},
        {Localized("$$$/moxui/EditText/Delete=Delete"), selected,
         [self] { self->DeleteSelection(); }},
        {Localized("$$$/moxui/EditText/SelectAll=Select All"), !text.empty(),
         [self] {
             self->SelectAll();
             self->OfferPrimarySelection();
         }},
    };
    // The menu positions itself in window coordinates, while the click came in the field's own.
    UI_ContextMenu::Open(*this, ConvertToWindow(where), std::move(entries));
}

}  // namespace moxui::controls
