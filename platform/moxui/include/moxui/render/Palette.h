#pragma once

#include <string>

#include "moxui/render/Color.h"

namespace moxui::render {

// The five colours a host names to make the toolkit look like its own windows; everything
// else a painter needs is derived from them (Palette::FromColors).
struct PaletteColors {
    Color window = 0;     // the window's background, behind labels and buttons
    Color text = 0;       // text on the window and in lists
    Color base = 0;       // lists, trees and text fields
    Color selection = 0;  // selected rows of the focused list
    Color accent = 0;     // the default button, menu highlights, the focus ring
};

// Every colour the toolkit and the libraries above it paint with. Painters take the palette
// of the window they draw (Canvas::GetPalette) and never a literal colour, so a window can be
// light, dark or the host's own.
struct Palette {
    // "light", "dark" or "host": what a test or a script reads back.
    std::string name;
    bool dark = false;

    Color windowBackground = 0;
    Color text = 0;
    Color disabledText = 0;
    // Secondary text: the busy row of a tree.
    Color dimText = 0;
    // A field's hint, a row's second part, the file browser's columns: dimmed, yet 4.5:1 on
    // the views.
    Color hintText = 0;

    Color controlTop = 0;
    Color controlBottom = 0;
    Color controlPressedTop = 0;
    Color controlPressedBottom = 0;
    Color controlHoverTop = 0;
    Color controlHoverBottom = 0;
    Color controlDisabled = 0;
    Color controlBorder = 0;
    Color controlDisabledBorder = 0;

    Color accent = 0;
    Color accentHover = 0;
    Color accentPressed = 0;
    Color accentBorder = 0;
    Color accentText = 0;
    // The light inner edge that keeps the focus visible on an accent face.
    Color accentInnerEdge = 0;
    // Opaque, so it keeps its contrast against the window and the views (3:1 at least).
    Color focusRing = 0;

    Color viewBackground = 0;
    Color viewBorder = 0;
    Color viewText = 0;
    // Selected rows of the focused view; their text is selectionText.
    Color selection = 0;
    Color selectionText = 0;
    // Selected rows of a view that does not have the keyboard focus.
    Color inactiveSelection = 0;
    Color rowHover = 0;
    // Selected text of a focused text field, behind `text`.
    Color textSelection = 0;
    Color twisty = 0;
    // The marks behind matched text: on a plain row, and on a selected one.
    Color mark = 0;
    Color markOnSelection = 0;
    // The row a tree shows while its content is read, and its progress track and block.
    Color busyRow = 0;
    Color busyTrack = 0;
    Color busyBlock = 0;

    Color scrollTrack = 0;
    Color scrollThumb = 0;

    Color tooltipBackground = 0;
    Color tooltipBorder = 0;
    Color tooltipText = 0;

    Color menuBackground = 0;
    Color menuBorder = 0;
    Color menuShadow = 0;

    Color cautionFill = 0;
    Color cautionEdge = 0;
    Color cautionMark = 0;

    // The toolkit's light look, the default of every window.
    static const Palette& Light();
    static const Palette& Dark();
    // A palette built round a host's colours: light or dark as its window is, text that keeps
    // 4.5:1 against the window and the lists, a focus ring of 3:1 against both (the host's own
    // colours are kept wherever they already do).
    static Palette FromColors(const PaletteColors& colors);
};

// Relative luminance and contrast ratio as WCAG defines them, of opaque colours (alpha is
// ignored).
double RelativeLuminance(Color color);
double ContrastRatio(Color a, Color b);
// `from` moved `amount` (0..1) of the way to `to`, channel by channel, opaque.
Color MixColors(Color from, Color to, double amount);

}  // namespace moxui::render
