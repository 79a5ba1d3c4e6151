#pragma once

#include "moxui/ui/UI_SubView.h"

namespace moxui::controls {

// A view that shows part of a larger content view and scrolls it.
//
// The content view is the scroll view's only child; it is placed at minus the scroll offset
// and sized to the content size, but never smaller than the scroll view. The offset stays
// within 0 .. content size - view size on each axis (0 when the content fits). A wheel event
// scrolls by kWheelStep per unit of wheelDelta; a positive delta (a wheel turned away from the
// user) moves the view towards the content's start.
class UI_ScrollView : public ui::UI_SubView {
public:
    static constexpr float kWheelStep = 19.0f;

    // Starts with an empty UI_SubView as its content.
    UI_ScrollView();

    ui::UI_Node::Ptr GetContentView() const { return contentView; }
    // Replaces the content view (null puts an empty one back).
    void SetContentView(ui::UI_Node::Ptr content);

    // The size the content needs; (0, 0) means "as large as the view".
    moxcore::geom::PointF GetContentSize() const { return contentSize; }
    void SetContentSize(moxcore::geom::PointF size);

    moxcore::geom::PointF GetScrollOffset() const { return scrollOffset; }
    void SetScrollOffset(moxcore::geom::PointF offset);
    // Scrolls the least amount that shows `rect` (content coordinates) when it fits.
    void ScrollRectIntoView(const moxcore::geom::RectF& rect);

    bool UI_MouseWheel(const ui::MouseEvent& event) override;

protected:
    void UI_LocalRectChanged() override;
    std::string DefaultAdapterName() const override;

private:
    void PlaceContent();
    moxcore::geom::PointF MaxOffset() const;

    ui::UI_Node::Ptr contentView;
    moxcore::geom::PointF contentSize;
    moxcore::geom::PointF scrollOffset;
};

}  // namespace moxui::controls
