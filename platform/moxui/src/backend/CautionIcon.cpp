#include "CautionIcon.h"

#include "moxui/render/Canvas.h"
#include "moxui/render/Palette.h"
#include "moxui/render/Theme.h"

namespace moxui::backend {

void CautionIcon::PaintContent(render::Canvas& canvas) const {
    namespace theme = render::theme;
    const moxcore::geom::RectF r = UI_GetLocalRectF(false);
    const float cx = r.width / 2;
    canvas.FillPolygon({{cx, r.height * 0.04f},
                        {r.width * 0.98f, r.height * 0.94f},
                        {r.width * 0.02f, r.height * 0.94f}},
                       canvas.GetPalette().cautionEdge);
    canvas.FillPolygon({{cx, r.height * 0.13f},
                        {r.width * 0.90f, r.height * 0.89f},
                        {r.width * 0.10f, r.height * 0.89f}},
                       canvas.GetPalette().cautionFill);
    const float bar = r.width * 0.09f;
    canvas.FillRoundedRect({cx - bar / 2, r.height * 0.36f, bar, r.height * 0.30f}, bar / 2,
                           canvas.GetPalette().cautionMark);
    canvas.FillRoundedRect({cx - bar / 2, r.height * 0.71f, bar, bar}, bar / 2,
                           canvas.GetPalette().cautionMark);
}

std::string CautionIcon::DefaultAdapterName() const {
    return "moxui::backend::CautionIcon";
}

}  // namespace moxui::backend
