#include "dialogs/ProjectFileIcon.h"

#include <utility>
#include <vector>

#include "moxui/pictor/VectorImage.h"

namespace tesselui {

namespace {

using moxui::pictor::VectorImage;
using Shapes = std::vector<VectorImage::Shape>;

constexpr std::int32_t kGrid = 16;

// A rectangle as a shape, from its left, top, right and bottom edges.
VectorImage::Shape Box(float left, float top, float right, float bottom, std::uint32_t color) {
    return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}, color};
}

// A page with its top-right corner folded over, a grey edge around white.
Shapes Page() {
    return {
        {{{2, 0}, {10, 0}, {14, 4}, {14, 16}, {2, 16}}, 0xFF707070},
        {{{3, 1}, {9, 1}, {9, 5}, {13, 5}, {13, 15}, {3, 15}}, 0xFFFFFFFF},
        {{{10, 1.5f}, {12.5f, 4}, {10, 4}}, 0xFFD8D8D8},
    };
}

// A strip of film across the lower page: sprocket holes above and below a blue frame.
void AddFilmStrip(Shapes& shapes) {
    shapes.push_back(Box(3, 8, 13, 14, 0xFF2B2B2B));
    for (float x = 4; x < 13; x += 2) {
        shapes.push_back(Box(x, 9, x + 1, 10, 0xFFFFFFFF));
        shapes.push_back(Box(x, 12, x + 1, 13, 0xFFFFFFFF));
    }
    shapes.push_back(Box(4, 10, 12, 12, 0xFF5A8FD8));
}

// Two layers, the front one framed, over the lower page.
void AddLayers(Shapes& shapes) {
    shapes.push_back(Box(4, 7, 10, 12, 0xFF6B4AA0));
    shapes.push_back(Box(6, 9, 12, 14, 0xFF4B2A7B));
    shapes.push_back(Box(7, 10, 11, 13, 0xFF9A6BD8));
}

}  // namespace

boost::intrusive_ptr<moxui::pictor::ImageInterface> ProjectFileIcon(
    const std::u16string& sourceKind) {
    Shapes shapes = Page();
    if (sourceKind == u"Sequence") {
        AddFilmStrip(shapes);
    } else {
        AddLayers(shapes);
    }
    return new VectorImage(kGrid, kGrid, std::move(shapes));
}

}  // namespace tesselui
