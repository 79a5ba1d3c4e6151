#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "moxui/render/TextStyle.h"

namespace moxui::render {

// One line of text laid out as the canvas draws it, for controls that edit text: where each
// caret position is, which position a point falls on, and how the caret moves.
//
// Positions are UTF-16 indexes into the text (0 .. size). Pango does the layout, so mixed
// left-to-right and right-to-left text and combining marks come out right: caret positions are
// cluster boundaries (a letter and its accents are one), and moving "visually" goes left or
// right on the screen whatever the direction of the text under the caret. X coordinates are in
// toolkit units from the line's start; the canvas draws the same layout (Canvas::DrawLayout).
class TextLayout {
public:
    TextLayout(std::u16string text, const TextStyle& style);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    const std::u16string& GetText() const { return text; }
    const TextStyle& GetStyle() const { return style; }
    float Width() const;
    float Height() const;

    // The x of the caret at `index` (its strong position).
    float CaretX(std::size_t index) const;
    // The caret position nearest to `x`.
    std::size_t IndexAtX(float x) const;
    // The caret position one step left (direction -1) or right (+1) on screen from `index`;
    // `index` itself at the line's end.
    std::size_t MoveVisually(std::size_t index, int direction) const;
    // The previous / next caret position in text order (for Backspace and Delete).
    std::size_t PreviousPosition(std::size_t index) const;
    std::size_t NextPosition(std::size_t index) const;
    // The start of the word at or before `index` / the end of the word at or after it.
    std::size_t PreviousWordStart(std::size_t index) const;
    std::size_t NextWordEnd(std::size_t index) const;
    // The spans of x covered by the text from `from` to `to`: one span, or several where the
    // range crosses a change of direction.
    std::vector<std::pair<float, float>> RangeSpans(std::size_t from, std::size_t to) const;

private:
    class Impl;

    std::u16string text;
    TextStyle style;
    std::unique_ptr<Impl> impl;
};

}  // namespace moxui::render
