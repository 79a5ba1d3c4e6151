#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "moxcore/geom/Rect.h"
#include "moxui/pictor/ImageInterface.h"

namespace moxui::pictor {

// An image drawn from filled polygons on a design grid of width x height units (an icon's
// 16 x 16), so that the renderer draws it at the device resolution of every display scale
// instead of enlarging pixels. It has no pixels and no resource name.
//
// Shapes are painted in order, each over the ones before; an outline is a shape under a
// smaller one. When drawn, the renderer moves every corner to the nearest device pixel, so
// edges along the grid stay sharp at 1, 1.5 and 2; slanted edges are anti-aliased.
class VectorImage : public ImageInterface {
public:
    struct Shape {
        std::vector<moxcore::geom::PointF> corners;  // in design units, closed implicitly
        std::uint32_t color = 0;                     // ARGB, not premultiplied
    };

    // Throws moxcore Error for a size below 1, a shape of fewer than three corners or a corner
    // outside the grid.
    VectorImage(std::int32_t width, std::int32_t height, std::vector<Shape> shapes);

    std::int32_t GetWidth() const override { return width; }
    std::int32_t GetHeight() const override { return height; }
    // Null: the image is drawn from its shapes.
    const std::uint32_t* GetPixels() const override { return nullptr; }
    const std::string& GetResourceName() const override { return resourceName; }
    const std::vector<Shape>& GetShapes() const { return shapes; }

private:
    std::int32_t width;
    std::int32_t height;
    std::vector<Shape> shapes;
    std::string resourceName;  // always empty
};

}  // namespace moxui::pictor
