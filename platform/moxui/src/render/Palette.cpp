/*
 * Builds the colour sets the toolkit paints with: two fixed ones, light and dark, and one derived
 * from a handful of host colours. The derived set starts as a copy of the fixed set nearest in
 * brightness and then overwrites most fields with mixes of the host's colours. Colours that must
 * be read against others are pushed toward black, white or the text colour until they reach a
 * contrast ratio. The order of assignments matters there, since later fields are computed from
 * earlier ones. Colours are packed as 0xAARRGGBB.
 */
#include "moxui/render/Palette.h"

#include <algorithm>
#include <cmath>

namespace moxui::render {

namespace {

constexpr Color kOpaque = 0xFF000000;
constexpr Color kWhite = 0xFFFFFFFF;
constexpr Color kBlack = 0xFF000000;

// Forces the alpha to full without blending, so a translucent input keeps its red, green and blue
// as they are.
Color Opaque(Color c) {
    return c | kOpaque;
}

// Replaces the alpha: 0xFFFFFFFF with 0x18 becomes 0x18FFFFFF. The cast comes before the shift
// because a byte is promoted to int, and 0x80 shifted by 24 does not fit a signed one.
Color WithAlpha(Color c, std::uint8_t alpha) {
    return (c & 0x00FFFFFF) | (static_cast<Color>(alpha) << 24);
}

// Undoes the sRGB transfer curve, giving linear light from 0 to 1. The curve is a straight line
// near black: 10 (0.0392) takes that branch, 11 (0.0431) the power one.
double Channel(std::uint8_t value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// White or black, whichever reads better on `background`.
Color TextOn(Color background) {
    // White wins up to a luminance of about 0.179 and black above it. At that crossing both give
    // about 4.58:1, so the one chosen reaches 4.5:1 on any background.
    return ContrastRatio(kWhite, background) >= ContrastRatio(kBlack, background) ? kWhite : kBlack;
}

// `color` moved toward `toward` until it has `ratio` against every colour of `against`, or as
// far as it goes.
Color WithContrast(Color color, Color toward, std::initializer_list<Color> against, double ratio) {
    // Every background has to pass, so the hardest one decides how far the colour moves.
    const auto enough = [&](Color c) {
        return std::all_of(against.begin(), against.end(),
                           [&](Color b) { return ContrastRatio(c, b) >= ratio; });
    };
    // Each step covers a tenth of the distance still left, so the 21 possible steps go about 89%
    // of the way. A colour that passes at the start is returned untouched.
    for (int step = 0; step <= 20 && !enough(color); ++step) {
        color = MixColors(color, toward, 0.1);
    }
    // The steps cannot reach `toward` by themselves: rounding stops a channel once it is within 4
    // of its target. This last jump may still miss the ratio if `toward` itself does.
    if (!enough(color)) {
        color = Opaque(toward);
    }
    return color;
}

// White text on the accent and on its hover reads at 4.5:1 at least (5.1:1 and 4.65:1), so the
// default button and the focused selection keep their text legible.
Palette MakeLight() {
    Palette p;
    p.name = "light";
    p.dark = false;
    p.windowBackground = 0xFFECECEC;
    p.text = 0xFF1E1E1E;
    p.disabledText = 0xFF9A9A9A;
    p.dimText = 0xFF505050;
    p.hintText = 0xFF6B6B6B;
    p.controlTop = 0xFFFFFFFF;
    p.controlBottom = 0xFFF0F0F0;
    p.controlPressedTop = 0xFFD6D6D6;
    p.controlPressedBottom = 0xFFCACACA;
    p.controlHoverTop = 0xFFF4F8FE;
    p.controlHoverBottom = 0xFFD3E2F8;
    p.controlDisabled = 0xFFF4F4F4;
    p.controlBorder = 0xFFA8A8A8;
    p.controlDisabledBorder = 0xFFD0D0D0;
    p.accent = 0xFF2F6BCE;
    p.accentHover = 0xFF3672D4;
    p.accentPressed = 0xFF2559AE;
    p.accentBorder = 0xFF2A5DB0;
    p.accentText = 0xFFFFFFFF;
    p.accentInnerEdge = 0xC0FFFFFF;
    p.focusRing = 0xFF2F6BCE;
    p.viewBackground = 0xFFFFFFFF;
    p.viewBorder = 0xFFA8A8A8;
    p.viewText = 0xFF000000;
    p.selection = 0xFF2F6BCE;
    p.selectionText = 0xFFFFFFFF;
    p.inactiveSelection = 0xFFD0D8E4;
    p.rowHover = 0xFFE8F0FC;
    p.textSelection = 0xFFB3CDF5;
    p.twisty = 0xFF6E6E6E;
    p.mark = 0xFFFFE27A;
    // The top byte makes this an overlay: 0x66 is 102 of 255, or 40% white. The dark set uses
    // black at about 31% for the same field.
    p.markOnSelection = 0x66FFFFFF;
    p.busyRow = 0xFFF4F4F4;
    p.busyTrack = 0xFFD0D0D0;
    p.busyBlock = 0xFF3B73D9;
    p.scrollTrack = 0x18000000;
    p.scrollThumb = 0x80606060;
    p.tooltipBackground = 0xFFFFFBE0;
    p.tooltipBorder = 0xFF8C8C7A;
    p.tooltipText = 0xFF1E1E1E;
    p.menuBackground = 0xFFFBFBFB;
    p.menuBorder = 0xFF9C9C9C;
    p.menuShadow = 0x30000000;
    // The three caution colours are the same in both fixed sets.
    p.cautionFill = 0xFFF5C211;
    p.cautionEdge = 0xFFB58A00;
    p.cautionMark = 0xFF2B2B2B;
    return p;
}

// Near the dark hosts it sits in (#252526, #353535); the accent is deep enough for white text
// at 4.5:1, the focus ring light enough for 3:1 against the window and the lists.
Palette MakeDark() {
    Palette p;
    p.name = "dark";
    p.dark = true;
    p.windowBackground = 0xFF2D2D2D;
    p.text = 0xFFE8E8E8;
    p.disabledText = 0xFF7A7A7A;
    p.dimText = 0xFFB0B0B0;
    p.hintText = 0xFF9E9E9E;
    p.controlTop = 0xFF464646;
    p.controlBottom = 0xFF3C3C3C;
    p.controlPressedTop = 0xFF2A2A2A;
    p.controlPressedBottom = 0xFF262626;
    p.controlHoverTop = 0xFF4C5565;
    p.controlHoverBottom = 0xFF3F4859;
    p.controlDisabled = 0xFF333333;
    p.controlBorder = 0xFF5F5F5F;
    p.controlDisabledBorder = 0xFF404040;
    p.accent = 0xFF2A62C2;
    p.accentHover = 0xFF3A70D0;
    p.accentPressed = 0xFF1F4E9E;
    p.accentBorder = 0xFF1A4590;
    p.accentText = 0xFFFFFFFF;
    p.accentInnerEdge = 0xC0FFFFFF;
    p.focusRing = 0xFF5A9BF0;
    p.viewBackground = 0xFF1F1F1F;
    p.viewBorder = 0xFF5F5F5F;
    p.viewText = 0xFFE8E8E8;
    p.selection = 0xFF2A62C2;
    p.selectionText = 0xFFFFFFFF;
    p.inactiveSelection = 0xFF3A4250;
    p.rowHover = 0xFF2A3140;
    p.textSelection = 0xFF2E5A9E;
    p.twisty = 0xFFA0A0A0;
    p.mark = 0xFF6B5A1E;
    p.markOnSelection = 0x50000000;
    p.busyRow = 0xFF262626;
    p.busyTrack = 0xFF505050;
    p.busyBlock = 0xFF5A9BF0;
    p.scrollTrack = 0x18FFFFFF;
    p.scrollThumb = 0x80A0A0A0;
    p.tooltipBackground = 0xFF3C3C3C;
    p.tooltipBorder = 0xFF787878;
    p.tooltipText = 0xFFE8E8E8;
    p.menuBackground = 0xFF383838;
    p.menuBorder = 0xFF5F5F5F;
    p.menuShadow = 0x60000000;
    p.cautionFill = 0xFFF5C211;
    p.cautionEdge = 0xFFB58A00;
    p.cautionMark = 0xFF2B2B2B;
    return p;
}

}  // namespace

// Runs from 0 for black to 1 for white, as the three weights add up to 1. Green dominates: pure
// green alone gives 0.7152. Alpha is ignored.
double RelativeLuminance(Color color) {
    return 0.2126 * Channel(RedOf(color)) + 0.7152 * Channel(GreenOf(color)) +
           0.0722 * Channel(BlueOf(color));
}

// The order of the arguments does not matter. The result runs from 1 for equal luminance to 21 for
// black on white, and the 0.05 keeps the divisor above zero.
double ContrastRatio(Color a, Color b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// An amount of 0 gives `from` and 1 gives `to`; values outside are clamped, so a channel cannot
// spill into its neighbour. The result is opaque whatever the inputs' alpha.
Color MixColors(Color from, Color to, double amount) {
    amount = std::clamp(amount, 0.0, 1.0);
    const auto mix = [&](std::uint8_t a, std::uint8_t b) {
        return static_cast<Color>(std::lround(a + (b - a) * amount));
    };
    return kOpaque | (mix(RedOf(from), RedOf(to)) << 16) | (mix(GreenOf(from), GreenOf(to)) << 8) |
           mix(BlueOf(from), BlueOf(to));
}

// Built on the first call and kept until the program ends, so the reference can be held.
// Initialisation of a local static is thread-safe.
const Palette& Palette::Light() {
    static const Palette light = MakeLight();
    return light;
}

const Palette& Palette::Dark() {
    static const Palette dark = MakeDark();
    return dark;
}

Palette Palette::FromColors(const PaletteColors& colors) {
    const Color window = Opaque(colors.window);
    const Color base = Opaque(colors.base);
    // A separate decision from `ink` below: this one picks the base set and the mixing amounts,
    // `ink` goes by contrast. A window of #7A7A7A, luminance about 0.195, counts as dark yet takes
    // black ink.
    const bool dark = RelativeLuminance(window) < 0.2;
    // Controls stand a little lighter than the window in both kinds, pressed ones darker.
    const Color raise = kWhite;
    const Color sink = kBlack;
    const Color ink = TextOn(window);
    const Color text = WithContrast(Opaque(colors.text), ink, {window, base}, 4.5);
    const Color accent = Opaque(colors.accent);
    const Color selection = Opaque(colors.selection);
    // Fields not assigned below keep this set's values: the accent's inner edge, the two marks,
    // the menu shadow and the caution colours.
    Palette p = dark ? MakeDark() : MakeLight();
    p.name = "host";
    p.dark = dark;
    p.windowBackground = window;
    p.text = text;
    p.viewText = text;
    p.tooltipText = text;
    p.disabledText = MixColors(text, window, 0.55);
    p.dimText = MixColors(text, window, 0.25);
    // Starts 40% of the way to the view background, then is drawn back toward the full text colour
    // until it reads at 4.5:1 on both backgrounds.
    p.hintText = WithContrast(MixColors(text, base, 0.4), text, {base, window}, 4.5);
    // On a dark window of #2D2D2D the top becomes 45 + 210 * 0.12 = 70 (0x46) and the bottom 58
    // (0x3A). A light window needs larger amounts because it has little room left below white.
    p.controlTop = MixColors(window, raise, dark ? 0.12 : 0.7);
    p.controlBottom = MixColors(window, raise, dark ? 0.06 : 0.3);
    p.controlPressedTop = MixColors(window, sink, 0.1);
    p.controlPressedBottom = MixColors(window, sink, 0.15);
    p.controlHoverTop = MixColors(p.controlTop, accent, 0.1);
    p.controlHoverBottom = MixColors(p.controlBottom, accent, 0.2);
    p.controlDisabled = MixColors(window, base, 0.5);
    p.controlBorder = MixColors(window, ink, 0.3);
    p.controlDisabledBorder = MixColors(window, ink, 0.12);
    p.accent = accent;
    // An example of the hover below, with accent #2F6BCE and white text: a tenth toward white
    // gives #447AD3, where the text has only 4.2:1, so one step toward black follows and #3D6EBE
    // has 5.0:1.
    p.accentText = TextOn(accent);
    // Lighter on hover, as far as its text keeps 4.5:1 (the other way when the text is white
    // and the accent only just reaches it).
    p.accentHover =
        WithContrast(MixColors(accent, kWhite, 0.1), TextOn(p.accentText), {p.accentText}, 4.5);
    p.accentPressed = MixColors(accent, kBlack, 0.2);
    p.accentBorder = MixColors(accent, kBlack, 0.25);
    // Held to 3:1 rather than the 4.5:1 used for text, against both surfaces it can lie on. An
    // accent close to the window colour is pulled toward the ink.
    p.focusRing = WithContrast(accent, ink, {window, base}, 3.0);
    p.viewBackground = base;
    p.viewBorder = p.controlBorder;
    p.selection = selection;
    p.selectionText = TextOn(selection);
    // Three strengths of one tint over the view background: 10% for a hovered row, 25% for an
    // inactive selection, 40% for selected text.
    p.inactiveSelection = MixColors(base, selection, 0.25);
    p.rowHover = MixColors(base, selection, 0.1);
    p.textSelection = MixColors(base, selection, 0.4);
    p.twisty = MixColors(text, base, 0.4);
    p.busyRow = MixColors(base, window, 0.5);
    p.busyTrack = MixColors(base, ink, 0.2);
    p.busyBlock = p.focusRing;
    p.tooltipBackground = MixColors(window, raise, dark ? 0.08 : 0.5);
    p.tooltipBorder = p.controlBorder;
    p.menuBackground = MixColors(window, base, 0.7);
    // The host's text, lifted where it would not read on the faces derived above.
    p.text = WithContrast(
        p.text, ink,
        {window, base, p.controlTop, p.controlBottom, p.controlHoverTop, p.controlHoverBottom,
         p.menuBackground, p.tooltipBackground, p.inactiveSelection, p.busyRow},
        4.5);
    // Copied again because the text may just have moved. The disabled, dim, hint and twisty
    // colours stay derived from the earlier value.
    p.viewText = p.text;
    p.tooltipText = p.text;
    p.menuBorder = p.controlBorder;
    p.scrollTrack = WithAlpha(ink, 0x18);
    p.scrollThumb = WithAlpha(MixColors(base, ink, 0.5), 0x80);
    return p;
}

}  // namespace moxui::render
