#pragma once

namespace moxui::render {

class Canvas;

// A node that paints content of its own, beyond what the renderer draws for the toolkit's
// controls: a node class of another library (a track view, a custom image) derives from it
// beside UI_Node.
//
// The renderer calls PaintContent with the canvas in the node's own coordinates, clipped to the
// part of the node that shows; Canvas::GetClipBounds tells which part that is, so a node with
// a large content paints only what can be seen. Children are painted afterwards, over it.
class PaintableNode {
public:
    virtual ~PaintableNode() = default;
    virtual void PaintContent(Canvas& canvas) const = 0;
};

}  // namespace moxui::render
