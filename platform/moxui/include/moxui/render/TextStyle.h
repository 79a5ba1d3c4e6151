#pragma once

#include "moxui/render/Color.h"

namespace moxui::render {

enum class HorizontalAlignment { kLeft, kCenter, kRight };
enum class VerticalAlignment { kTop, kCenter, kBottom };

// What happens to a text wider than its box.
//   kNone          the text runs on and is cut by the box's edge
//   kEnd           the text ends at the last whole character that fits
//   kEndEllipsis   the text ends with "…" after the last characters that fit
//   kPathEllipsis  the middle gives way to "…": the start and the last path component (after the
//                  last '/') stay; a text without '/' gets an end ellipsis
//   kFileNameEllipsis  the middle gives way to "…": the start and the end of a file name stay,
//                  the extension (from the last '.') whole, since the end tells files apart
//                  ("A very long…seven.kinemoproj"); when not even "…" and the extension fit,
//                  an end ellipsis
enum class TextTruncation { kNone, kEnd, kEndEllipsis, kPathEllipsis, kFileNameEllipsis };

struct TextStyle {
    float size = 11.0f;  // pixel height of the font
    bool bold = false;
    bool italic = false;
    Color color = 0xFF000000;
    HorizontalAlignment horizontal = HorizontalAlignment::kLeft;
    // A single line is always centred vertically in its box, so labels, buttons and popups of
    // one height share a baseline; the vertical alignment places multi-line text.
    VerticalAlignment vertical = VerticalAlignment::kCenter;
    TextTruncation truncation = TextTruncation::kEndEllipsis;
    bool multiLine = false;
};

}  // namespace moxui::render
