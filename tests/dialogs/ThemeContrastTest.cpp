// Both themes, and a host's own colours, as a person sees the import dialog: text that reads at
// 4.5:1 against what lies behind it and a focus ring of 3:1, measured on the rendered pixels at
// display scales 1 and 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>

#include "moxui/render/Bitmap.h"
#include "moxui/render/Palette.h"
#include "moxui/render/Renderer.h"
#include "moxui/render/Theme.h"
#include "support/ImportDialogFixture.h"
#include "vell/hierarchyview/HierarchyGeometry.h"

namespace dialogs_test {
namespace {

using moxcore::geom::RectF;
using moxui::render::Bitmap;
using moxui::render::Color;
using moxui::render::ContrastRatio;
using moxui::render::Palette;

// The pixels of `area` (toolkit units) in a picture drawn at `scale`.
template <typename Visit>
void ForEachPixel(const Bitmap& picture, float scale, const RectF& area, Visit visit) {
    const auto x0 = std::max(0, static_cast<int>(area.left * scale));
    const auto y0 = std::max(0, static_cast<int>(area.top * scale));
    const auto x1 = std::min(picture.GetWidth(), static_cast<int>(area.Right() * scale));
    const auto y1 = std::min(picture.GetHeight(), static_cast<int>(area.Bottom() * scale));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            visit(picture.GetPixel(x, y) | 0xFF000000);
        }
    }
}

// The colour most pixels of `area` have: what the text lies on.
Color Background(const Bitmap& picture, float scale, const RectF& area) {
    std::map<Color, int> counts;
    ForEachPixel(picture, scale, area, [&](Color c) { ++counts[c]; });
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// The contrast of the strongest ink in `area` against its background: the core of the glyphs'
// strokes, where anti-aliasing leaves the text's own colour.
double TextContrast(const Bitmap& picture, float scale, const RectF& area) {
    const Color background = Background(picture, scale, area);
    double best = 1.0;
    ForEachPixel(picture, scale, area,
                 [&](Color c) { best = std::max(best, ContrastRatio(c, background)); });
    return best;
}

RectF Inset(const RectF& r, float d) {
    return {r.left + d, r.top + d, r.width - 2 * d, r.height - 2 * d};
}

struct ThemeCase {
    const char* name;
    Palette palette;
    float scale;
};

void PrintTo(const ThemeCase& c, std::ostream* out) {
    *out << c.name << " at scale " << c.scale;
}

std::string CaseName(const ::testing::TestParamInfo<ThemeCase>& info) {
    return std::string(info.param.name) + (info.param.scale > 1.0f ? "_2x" : "_1x");
}

class ThemeContrastTest : public ImportDialogTest, public ::testing::WithParamInterface<ThemeCase> {
protected:
    // The picture of the dialog with Trailer's sources shown, "Opening Shot" selected in the
    // focused source tree, the same with the pointer over OK, and the rectangles that the checks
    // look at.
    struct Seen {
        Bitmap picture{1, 1};
        Bitmap okHovered{1, 1};
        RectF selectedText;
        RectF plainText;
        RectF projectRow;
        RectF focusedView;
    };

    Seen Look() {
        tesselui::ServerList servers = BuiltInServers();
        DialogPtr dialog = MakeDialog(servers);
        dialog->UI_SetPalette(GetParam().palette);
        Seen seen;
        Run(*dialog, [&](ImportDialogPerson& p) {
            p.PickProject(u"Trailer.kinemoproj");
            p.tree.Click({u"Opening Shot"});
            auto& tree = *dialog->GetTesselTrackView();
            const auto& geometry = tree.GetGeometry();
            const auto inWindow = [&](vell::hierarchyview::HierarchyEntryBase* entry) {
                const RectF r = geometry.TextRect(entry);
                const auto origin = testsupport::WindowPointOfTrack(tree, {r.left, r.top});
                return RectF{origin.x, origin.y, std::min(r.width, 120.0f), r.height};
            };
            seen.selectedText = inWindow(FindShownRow(tree, {u"Opening Shot"}));
            seen.plainText = inWindow(FindShownRow(tree, {u"Final Logo"}));
            auto& browser = Browser(*dialog);
            const auto& files = browser.GetGeometry();
            const RectF r = files.TextRect(FindShownRow(browser, p.ProjectFile(u"Edit.vireoproj")));
            const auto origin = testsupport::WindowPointOfTrack(browser, {r.left, r.top});
            seen.projectRow = {origin.x, origin.y, std::min(r.width, 100.0f), r.height};
            seen.focusedView = dialog->GetNodeForID("CompView")->UI_GetWindowRectF();
            seen.picture = moxui::render::RenderWindow(*dialog, GetParam().scale);
            const RectF ok = dialog->GetNodeForID("OkButton")->UI_GetWindowRectF();
            p.driver.MouseMove({ok.left + ok.width / 2, ok.top + ok.height / 2}, false);
            seen.okHovered = moxui::render::RenderWindow(*dialog, GetParam().scale);
        });
        return seen;
    }
};

TEST_P(ThemeContrastTest, TextReadsAgainstWhatLiesBehindIt) {
    const Seen seen = Look();
    const float scale = GetParam().scale;
    const auto rect = [](Dialog& d, const char* id) {
        return d.GetNodeForID(id)->UI_GetWindowRectF();
    };
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr shape = MakeDialog(servers);  // the same layout: where the controls are
    struct Place {
        const char* what;
        RectF area;
    };
    const std::vector<Place> places = {
        {"label on the window", rect(*shape, "Stat1")},
        {"server label", rect(*shape, "ServerStatic")},
        {"server popup", Inset(rect(*shape, "ServerPopup"), 3)},
        {"Cancel", Inset(rect(*shape, "CancelButton"), 3)},
        {"project file row", seen.projectRow},
        {"source row", seen.plainText},
        {"OK, the default button", Inset(rect(*shape, "OkButton"), 3)},
        {"selected row of the focused tree", seen.selectedText},
    };
    for (const Place& place : places) {
        EXPECT_GE(TextContrast(seen.picture, scale, place.area), 4.5) << place.what;
    }
}

TEST_P(ThemeContrastTest, TheDefaultButtonUnderThePointerStillReads) {
    const Seen seen = Look();
    const float scale = GetParam().scale;
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr shape = MakeDialog(servers);
    const RectF ok = Inset(shape->GetNodeForID("OkButton")->UI_GetWindowRectF(), 3);
    // The face is the hover's own colour, so the measure is of the hovered look.
    EXPECT_EQ(Background(seen.okHovered, scale, ok), GetParam().palette.accentHover | 0xFF000000);
    EXPECT_NE(Background(seen.picture, scale, ok), Background(seen.okHovered, scale, ok));
    EXPECT_GE(TextContrast(seen.okHovered, scale, ok), 4.5);
}

TEST_P(ThemeContrastTest, FocusRingStandsOutFromTheWindowAndTheView) {
    const Seen seen = Look();
    const float scale = GetParam().scale;
    const Palette& palette = GetParam().palette;
    // The ring's outer unit lies outside the view, on the window; its inner one on the view's
    // own edge. Both neighbours are measured where the picture shows them.
    const RectF view = seen.focusedView;
    const float out = moxui::render::theme::kFocusRingOutset;
    const RectF ringBand{view.left - out, view.top + 40, 1, 40};
    const RectF outside{view.left - out - 4, view.top + 40, 2, 40};
    const RectF inside{view.left + 6, view.top + 40 + 200, 2, 40};
    const Color ring = Background(seen.picture, scale, ringBand);
    EXPECT_EQ(ring, palette.focusRing | 0xFF000000);
    EXPECT_GE(ContrastRatio(ring, Background(seen.picture, scale, outside)), 3.0);
    EXPECT_GE(ContrastRatio(ring, Background(seen.picture, scale, inside)), 3.0);
}

// Dark hosts' windows as the issue names them (Qt Fusion dark, GTK prefer-dark), one with a
// text too dim to read that the palette must lift, and a light host.
const Palette kFusionDark =
    Palette::FromColors({0xFF252526, 0xFFD4D4D4, 0xFF1E1E1E, 0xFF264F78, 0xFF0E639C});
const Palette kGtkDark =
    Palette::FromColors({0xFF353535, 0xFFEEEEEC, 0xFF2D2D2D, 0xFF15539E, 0xFF3584E4});
const Palette kDimText =
    Palette::FromColors({0xFF303030, 0xFF505050, 0xFF282828, 0xFF3A3A3A, 0xFF353545});
const Palette kHostLight =
    Palette::FromColors({0xFFEFEFEF, 0xFF202020, 0xFFFFFFFF, 0xFF308CC6, 0xFF308CC6});
// An accent whose white text only just reads: a hover lighter still would not.
const Palette kPaleAccent =
    Palette::FromColors({0xFFECECEC, 0xFF1E1E1E, 0xFFFFFFFF, 0xFF2F6BCE, 0xFF3A74CC});

INSTANTIATE_TEST_SUITE_P(Themes, ThemeContrastTest,
                         ::testing::Values(ThemeCase{"light", Palette::Light(), 1.0f},
                                           ThemeCase{"light", Palette::Light(), 2.0f},
                                           ThemeCase{"dark", Palette::Dark(), 1.0f},
                                           ThemeCase{"dark", Palette::Dark(), 2.0f},
                                           ThemeCase{"fusion_dark", kFusionDark, 1.0f},
                                           ThemeCase{"gtk_dark", kGtkDark, 2.0f},
                                           ThemeCase{"dim_text", kDimText, 1.0f},
                                           ThemeCase{"host_light", kHostLight, 1.0f},
                                           ThemeCase{"host_pale_accent", kPaleAccent, 1.0f}),
                         CaseName);

}  // namespace
}  // namespace dialogs_test
