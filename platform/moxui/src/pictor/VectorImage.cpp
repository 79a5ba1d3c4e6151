/*
 * Holds a picture as coloured polygons on a grid of width by height units, checked once on
 * construction so that drawing can rely on them.
 */
#include "moxui/pictor/VectorImage.h"

#include <string>

#include "moxcore/utility/Error.h"

namespace moxui::pictor {

VectorImage::VectorImage(std::int32_t width, std::int32_t height, std::vector<Shape> shapes)
    : width(width), height(height), shapes(std::move(shapes)) {
    // Both sides are at least 1 because drawing divides by them.
    if (width < 1 || height < 1) {
        moxcore::utility::ThrowError("VectorImage: a size of " + std::to_string(width) + " x " +
                                     std::to_string(height));
    }
    for (const Shape& shape : this->shapes) {
        if (shape.corners.size() < 3) {
            moxcore::utility::ThrowError("VectorImage: a shape needs three corners at least");
        }
        // Corners on the border count as inside: on a 24 x 24 grid, 0 and 24 are both allowed.
        for (const moxcore::geom::PointF& corner : shape.corners) {
            // Written so that NaN fails too.
            if (!(corner.x >= 0.0f && corner.x <= static_cast<float>(width) && corner.y >= 0.0f &&
                  corner.y <= static_cast<float>(height))) {
                moxcore::utility::ThrowError("VectorImage: a corner outside the " +
                                             std::to_string(width) + " x " +
                                             std::to_string(height) + " grid");
            }
        }
    }
}

}  // namespace moxui::pictor
