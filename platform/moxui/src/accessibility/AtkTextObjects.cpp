/*
 * Gives labels and text fields ATK's text interface, and text fields the editable one too. ATK
 * counts positions in characters while the controls count UTF-16 units, so offsets pass through
 * CharOffsetOf on the way out and UnitsOf on the way in. In "a😀b", for example, the place before
 * "b" is character 2 but unit 3. Both kinds share one set of text functions, which tell a field
 * from a label by a dynamic_cast of the node. Edits build the whole new value and hand it to
 * SetText.
 */
#if MOXUI_HAVE_ATK

#include <algorithm>

#include "accessibility/AtkObjectParts.h"
#include "moxui/controls/UI_EditText.h"

// GLib's type macros cast between function types by design.
#pragma GCC diagnostic ignored "-Wcast-function-type"
#pragma GCC visibility push(hidden)

namespace moxui::accessibility {

// ---- Labels and text fields: text ---------------------------------------------------------------

std::u16string TextOf(gpointer object) {
    return TextOfNode(AsNode(object)->node);
}

gchar* TextGetText(AtkText* text, gint start, gint end) {
    const std::string utf8 = UTF16to8(TextOf(text));
    const glong count = g_utf8_strlen(utf8.c_str(), -1);
    // Clamping keeps g_utf8_substring inside the text, and a negative end means the end of the
    // text. For "hello", 1 to 99 gives "ello", and 3 to 1 gives an empty string, since `to` cannot
    // fall below `from`. The caller frees the result.
    const glong from = std::clamp<glong>(start, 0, count);
    const glong to = end < 0 ? count : std::clamp<glong>(end, from, count);
    return g_utf8_substring(utf8.c_str(), from, to);
}

gint TextGetCharacterCount(AtkText* text) {
    return static_cast<gint>(g_utf8_strlen(UTF16to8(TextOf(text)).c_str(), -1));
}

gunichar TextGetCharacterAtOffset(AtkText* text, gint offset) {
    const std::string utf8 = UTF16to8(TextOf(text));
    // The offset equal to the length is refused as well: there is no character there, only the
    // terminator.
    if (offset < 0 || offset >= g_utf8_strlen(utf8.c_str(), -1)) {
        return 0;
    }
    return g_utf8_get_char(g_utf8_offset_to_pointer(utf8.c_str(), offset));
}

gint TextGetCaretOffset(AtkText* text) {
    const auto* edit = dynamic_cast<const controls::UI_EditText*>(AsNode(text)->node);
    // A label has no caret and reports 0. So does an object whose node has gone, since a
    // dynamic_cast of null is null.
    return edit != nullptr ? static_cast<gint>(CharOffsetOf(edit->GetText(), edit->GetCaret())) : 0;
}

gboolean TextSetCaretOffset(AtkText* text, gint offset) {
    auto* edit = dynamic_cast<controls::UI_EditText*>(AsNode(text)->node);
    if (edit == nullptr || offset < 0) {
        return FALSE;
    }
    const std::size_t units = UnitsOf(edit->GetText(), offset);
    // An empty selection at one place is how the caret is moved, so any selected text is
    // deselected.
    edit->Select(units, units);
    return TRUE;
}

gint TextGetNSelections(AtkText* text) {
    const auto* edit = dynamic_cast<const controls::UI_EditText*>(AsNode(text)->node);
    return edit != nullptr && edit->GetSelectionStart() != edit->GetSelectionEnd() ? 1 : 0;
}

gchar* TextGetSelection(AtkText* text, gint index, gint* start, gint* end) {
    const auto* edit = dynamic_cast<const controls::UI_EditText*>(AsNode(text)->node);
    // A field has at most one selection, so index 0 is the only one accepted, and a bare caret
    // does not count as a selection. Both offsets are set even when null is returned.
    if (edit == nullptr || index != 0 || edit->GetSelectionStart() == edit->GetSelectionEnd()) {
        *start = *end = 0;
        return nullptr;
    }
    *start = static_cast<gint>(CharOffsetOf(edit->GetText(), edit->GetSelectionStart()));
    *end = static_cast<gint>(CharOffsetOf(edit->GetText(), edit->GetSelectionEnd()));
    return g_strdup(UTF16to8(edit->GetSelectedText()).c_str());
}

// One character, or else the whole text: the texts here are one line each.
gchar* TextGetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity,
                             gint* start, gint* end) {
    const gint count = TextGetCharacterCount(text);
    // For "abc", offset 1 gives 1 to 2, "b", and offset 3 gives 3 to 3, an empty string at the end
    // of the text.
    if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
        *start = std::clamp(offset, 0, count);
        *end = std::min(*start + 1, count);
    } else {
        *start = 0;
        *end = count;
    }
    return TextGetText(text, *start, *end);
}

void mox_text_init(AtkTextIface* iface) {
    iface->get_text = TextGetText;
    iface->get_character_count = TextGetCharacterCount;
    iface->get_character_at_offset = TextGetCharacterAtOffset;
    iface->get_caret_offset = TextGetCaretOffset;
    iface->set_caret_offset = TextSetCaretOffset;
    iface->get_n_selections = TextGetNSelections;
    iface->get_selection = TextGetSelection;
    iface->get_string_at_offset = TextGetStringAtOffset;
}

G_DEFINE_TYPE_WITH_CODE(MoxLabel, mox_label, mox_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, mox_text_init))

void mox_label_init(MoxLabel*) {}
// Both empty functions must exist, because the code generated by G_DEFINE_TYPE_WITH_CODE calls
// them.
void mox_label_class_init(MoxLabelClass*) {}

controls::UI_EditText* EditOf(gpointer object) {
    return dynamic_cast<controls::UI_EditText*>(AsNode(object)->node);
}

void EditSetTextContents(AtkEditableText* text, const gchar* contents) {
    controls::UI_EditText* edit = EditOf(text);
    // A client's change is dropped without an error when the field is not reachable, as in the
    // other two edit functions.
    if (edit != nullptr && edit->UI_IsReachable() && contents != nullptr) {
        edit->SetText(UTF8to16(contents));
    }
}

void EditInsertText(AtkEditableText* text, const gchar* string, gint length, gint* position) {
    controls::UI_EditText* edit = EditOf(text);
    if (edit == nullptr || !edit->UI_IsReachable() || string == nullptr || position == nullptr) {
        return;
    }
    // `length` counts bytes of UTF-8, not characters, and a negative one means the string ends at
    // its terminator.
    const std::u16string inserted =
        UTF8to16(length < 0 ? std::string(string) : std::string(string, std::size_t(length)));
    std::u16string value = edit->GetText();
    const std::size_t at = UnitsOf(value, *position);
    value.insert(at, inserted);
    // The client's position then moves past the insertion, in characters: inserting "é😀" at 1
    // moves it to 3, although the text grew by three UTF-16 units.
    edit->SetText(value);
    *position += static_cast<gint>(CharOffsetOf(inserted, inserted.size()));
}

void EditDeleteText(AtkEditableText* text, gint start, gint end) {
    controls::UI_EditText* edit = EditOf(text);
    if (edit == nullptr || !edit->UI_IsReachable()) {
        return;
    }
    std::u16string value = edit->GetText();
    const std::size_t from = UnitsOf(value, std::max(start, 0));
    // A negative end deletes to the end of the text, and an end before the start deletes nothing.
    // In "hello", 1 to 3 leaves "hlo", while 3 to 1 makes `to` equal `from`, so the erase has
    // length 0 instead of wrapping round.
    const std::size_t to = end < 0 ? value.size() : std::max(from, UnitsOf(value, end));
    value.erase(from, to - from);
    edit->SetText(value);
}

void mox_edit_editable_init(AtkEditableTextIface* iface) {
    iface->set_text_contents = EditSetTextContents;
    iface->insert_text = EditInsertText;
    iface->delete_text = EditDeleteText;
}

G_DEFINE_TYPE_WITH_CODE(MoxEdit, mox_edit, mox_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, mox_text_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, mox_edit_editable_init))

void mox_edit_init(MoxEdit*) {}
void mox_edit_class_init(MoxEditClass*) {}

}  // namespace moxui::accessibility

#pragma GCC visibility pop

#endif  // MOXUI_HAVE_ATK
