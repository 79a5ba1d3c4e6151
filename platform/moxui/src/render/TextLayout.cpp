/*
 * Lays out one paragraph with Pango and answers caret, hit-test, word and range questions in
 * UTF-16 indexes. Pango addresses text by UTF-8 byte and its log attributes by character, so
 * construction builds two tables that translate between the three. A query turns its index into a
 * byte or character, asks Pango or the saved attributes, and turns the result back. The layout and
 * the tables are filled in the constructor and only read afterwards.
 */
#include "moxui/render/TextLayout.h"

#include <algorithm>

#include "CairoHandles.h"
#include "SharedFontMap.h"
#include "moxcore/utility/UnicodeString.h"

namespace moxui::render {

namespace {

using PangoLayoutOwner = std::unique_ptr<PangoLayout, GObjectUnref>;

// Pango lengths are integers in 1/PANGO_SCALE of a unit; with a scale of 1024, 1536 becomes 1.5.
float Units(int pango) {
    return static_cast<float>(pango) / PANGO_SCALE;
}

}  // namespace

class TextLayout::Impl {
public:
    // The context gets its font options before the layout is made from it. The layout takes its
    // own reference to the context, so the local owner may let go at the end.
    Impl(const std::u16string& text, const TextStyle& style)
        : utf8(moxcore::utility::UTF16to8(text)) {
        const PangoContextPtr context(pango_font_map_create_context(SharedFontMap()));
        // The canvas's font options, so that a caret lands where the canvas draws the glyphs.
        const CairoFontOptionsPtr options(cairo_font_options_create());
        cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context.get(), options.get());
        layout.reset(pango_layout_new(context.get()));
        const PangoFontDescriptionPtr font(pango_font_description_from_string(kTextFontFamily));
        // An absolute size is in device units, not points, so no screen resolution enters the
        // measurements.
        pango_font_description_set_absolute_size(font.get(), style.size * PANGO_SCALE);
        pango_font_description_set_weight(font.get(),
                                          style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout.get(), font.get());
        pango_layout_set_single_paragraph_mode(layout.get(), true);
        pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));
        MapIndexes(text);
        int count = 0;
        // The array belongs to the layout, so it is copied.
        const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout.get(), &count);
        logAttrs.assign(attrs, attrs + count);
    }

    // The byte offset of UTF-16 index `index`, and back; the characters' starts.
    int ByteOf(std::size_t index) const { return byteOf[std::min(index, byteOf.size() - 1)]; }
    // Finds the first index whose offset is at least `byte`. For "a", a surrogate pair and "b",
    // byteOf is 0, 1, 1, 5, 6: byte 5 gives index 3, and byte 1 gives index 1, the pair's first
    // half. A byte beyond the last entry gives one more than the text's length, so callers clamp.
    std::size_t IndexOfByte(int byte) const {
        const auto at = std::lower_bound(byteOf.begin(), byteOf.end(), byte);
        return static_cast<std::size_t>(at - byteOf.begin());
    }
    // Pango's log attributes count characters; UTF-16 indexes count code units.
    std::size_t CharOf(std::size_t index) const {
        return charOf[std::min(index, charOf.size() - 1)];
    }
    // The same search by character: with charOf 0, 1, 1, 2, 3, character 2 gives index 3.
    std::size_t IndexOfChar(std::size_t character) const {
        const auto at = std::lower_bound(charOf.begin(), charOf.end(), character);
        return static_cast<std::size_t>(at - charOf.begin());
    }

    std::string utf8;
    PangoLayoutOwner layout;
    // One entry per character and one for the end of the text, so size() - 1 is the end position.
    std::vector<PangoLogAttr> logAttrs;

private:
    // Fills both tables in one pass, one entry per code unit plus a closing one. The entries never
    // decrease, as the binary searches above require.
    void MapIndexes(const std::u16string& text) {
        int byte = 0;
        std::size_t character = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            const bool low =
                c >= 0xDC00 && c < 0xE000 && i > 0 && text[i - 1] >= 0xD800 && text[i - 1] < 0xDC00;
            // The second half of a pair stands where its character starts.
            byteOf.push_back(low ? byteOf.back() : byte);
            charOf.push_back(low ? charOf.back() : character);
            if (low) {
                continue;
            }
            const bool high = c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() &&
                              text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
            // These lengths must agree with the bytes UTF16to8 wrote, or later offsets would land
            // inside the wrong character. A surrogate pair takes 4 bytes and is counted once, at
            // its first half.
            byte += high ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
            ++character;
        }
        // The end of the text is a caret position too. This entry also keeps the tables from being
        // empty, so size() - 1 in ByteOf and CharOf cannot wrap.
        byteOf.push_back(byte);
        charOf.push_back(character);
    }

    std::vector<int> byteOf;
    std::vector<std::size_t> charOf;
};

// The parameter has been moved from by the time Impl is built, so Impl reads the member; that
// needs `text` declared before `impl`.
TextLayout::TextLayout(std::u16string text, const TextStyle& style)
    : text(std::move(text)), style(style), impl(std::make_unique<Impl>(this->text, style)) {}

// Defined here because destroying the owned Impl needs its complete type.
TextLayout::~TextLayout() = default;

float TextLayout::Width() const {
    int width = 0;
    int height = 0;
    pango_layout_get_size(impl->layout.get(), &width, &height);
    return Units(width);
}

float TextLayout::Height() const {
    int width = 0;
    int height = 0;
    pango_layout_get_size(impl->layout.get(), &width, &height);
    return Units(height);
}

// Uses the strong cursor, the place where text in the base direction would go; it differs from the
// weak one where left-to-right and right-to-left text meet.
float TextLayout::CaretX(std::size_t index) const {
    PangoRectangle strong;
    pango_layout_get_cursor_pos(impl->layout.get(), impl->ByteOf(index), &strong, nullptr);
    return Units(strong.x);
}

std::size_t TextLayout::IndexAtX(float x) const {
    int byte = 0;
    int trailing = 0;
    pango_layout_xy_to_index(impl->layout.get(), static_cast<int>(x * PANGO_SCALE), 0, &byte,
                             &trailing);
    std::size_t index = impl->IndexOfByte(byte);
    // `trailing` counts characters past the one hit: the caret goes after that cluster.
    for (int i = 0; i < trailing; ++i) {
        index = NextPosition(index);
    }
    return std::min(index, text.size());
}

// Moves by what is seen, not by index: inside right-to-left text a step to the right lowers the
// index. A negative direction goes left, a positive one right.
std::size_t TextLayout::MoveVisually(std::size_t index, int direction) const {
    int byte = impl->ByteOf(index);
    int newByte = byte;
    int trailing = 0;
    pango_layout_move_cursor_visually(impl->layout.get(), true, byte, 0, direction, &newByte,
                                      &trailing);
    if (newByte < 0) {
        return 0;  // before the start of the line
    }
    // G_MAXINT marks a move past the end of the line; it is no byte offset, so it must be caught
    // before the lookup.
    if (newByte == G_MAXINT) {
        return text.size();
    }
    std::size_t moved = impl->IndexOfByte(newByte);
    for (int i = 0; i < trailing; ++i) {
        moved = NextPosition(moved);
    }
    return std::min(moved, text.size());
}

// Steps back at least one character and on to a place where a caret may stand. For "e" followed by
// a combining accent, index 2 goes to 0, skipping the place between them; index 0 stays.
std::size_t TextLayout::PreviousPosition(std::size_t index) const {
    std::size_t c = impl->CharOf(index);
    while (c > 0) {
        --c;
        if (impl->logAttrs[c].is_cursor_position) {
            break;
        }
    }
    return impl->IndexOfChar(c);
}

std::size_t TextLayout::NextPosition(std::size_t index) const {
    std::size_t c = impl->CharOf(index);
    // The check for an empty list keeps size() - 1 from wrapping.
    const std::size_t last = impl->logAttrs.empty() ? 0 : impl->logAttrs.size() - 1;
    while (c < last) {
        ++c;
        if (impl->logAttrs[c].is_cursor_position) {
            break;
        }
    }
    return std::min(impl->IndexOfChar(c), text.size());
}

// Skips the current position, so a repeated call keeps moving: in "foo bar", 7 goes to 4 and 4
// goes to 0. With no earlier word start the result is 0.
std::size_t TextLayout::PreviousWordStart(std::size_t index) const {
    std::size_t c = impl->CharOf(index);
    while (c > 0) {
        --c;
        if (impl->logAttrs[c].is_word_start) {
            break;
        }
    }
    return impl->IndexOfChar(c);
}

// In "foo bar", 0 goes to 3 and 3 goes to 7; with no later word end the result is the end of the
// text.
std::size_t TextLayout::NextWordEnd(std::size_t index) const {
    std::size_t c = impl->CharOf(index);
    const std::size_t last = impl->logAttrs.empty() ? 0 : impl->logAttrs.size() - 1;
    while (c < last) {
        ++c;
        if (impl->logAttrs[c].is_word_end) {
            break;
        }
    }
    return std::min(impl->IndexOfChar(c), text.size());
}

// Gives the horizontal stretches a range covers. A range that is contiguous in the text can give
// several where writing directions mix.
std::vector<std::pair<float, float>> TextLayout::RangeSpans(std::size_t from,
                                                            std::size_t to) const {
    std::vector<std::pair<float, float>> spans;
    if (from >= to) {
        return spans;
    }
    PangoLayoutLine* line = pango_layout_get_line_readonly(impl->layout.get(), 0);
    if (line == nullptr) {
        return spans;
    }
    int* ranges = nullptr;
    int count = 0;
    pango_layout_line_get_x_ranges(line, impl->ByteOf(from), impl->ByteOf(to), &ranges, &count);
    // Pango returns `count` start and end pairs in one flat array, which the caller must free.
    for (int i = 0; i < count; ++i) {
        spans.emplace_back(Units(ranges[2 * i]), Units(ranges[2 * i + 1]));
    }
    g_free(ranges);
    return spans;
}

}  // namespace moxui::render
