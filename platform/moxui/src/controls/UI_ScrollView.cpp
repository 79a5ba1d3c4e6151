#include "moxui/controls/UI_ScrollView.h"

#include <algorithm>

namespace moxui::controls {

UI_ScrollView::UI_ScrollView() {
    SetContentView(nullptr);
}

void UI_ScrollView::SetContentView(ui::UI_Node::Ptr content) {
    if (!content) {
        content.reset(new ui::UI_SubView);
    }
    if (contentView) {
        RemoveChild(contentView.get());
    }
    contentView = std::move(content);
    AddChild(contentView);
    PlaceContent();
}

void UI_ScrollView::SetContentSize(moxcore::geom::PointF size) {
    contentSize = size;
    SetScrollOffset(scrollOffset);
    PlaceContent();
}

moxcore::geom::PointF UI_ScrollView::MaxOffset() const {
    const moxcore::geom::RectF view = UI_GetLocalRectF(false);
    return {std::max(0.0f, contentSize.x - view.width),
            std::max(0.0f, contentSize.y - view.height)};
}

void UI_ScrollView::SetScrollOffset(moxcore::geom::PointF offset) {
    const moxcore::geom::PointF most = MaxOffset();
    scrollOffset = {std::clamp(offset.x, 0.0f, most.x), std::clamp(offset.y, 0.0f, most.y)};
    PlaceContent();
}

void UI_ScrollView::ScrollRectIntoView(const moxcore::geom::RectF& rect) {
    const moxcore::geom::RectF view = UI_GetLocalRectF(false);
    moxcore::geom::PointF offset = scrollOffset;
    auto axis = [](float& off, float start, float length, float visible) {
        if (start < off) {
            off = start;
        } else if (start + length > off + visible) {
            off = std::min(start, start + length - visible);
        }
    };
    axis(offset.x, rect.left, rect.width, view.width);
    axis(offset.y, rect.top, rect.height, view.height);
    SetScrollOffset(offset);
}

bool UI_ScrollView::UI_MouseWheel(const ui::MouseEvent& event) {
    const moxcore::geom::PointF before = scrollOffset;
    SetScrollOffset({scrollOffset.x, scrollOffset.y - event.wheelDelta * kWheelStep});
    return scrollOffset.y != before.y || MaxOffset().y > 0.0f;
}

void UI_ScrollView::UI_LocalRectChanged() {
    UI_SubView::UI_LocalRectChanged();
    SetScrollOffset(scrollOffset);
}

void UI_ScrollView::PlaceContent() {
    if (!contentView) {
        return;
    }
    const moxcore::geom::RectF view = UI_GetLocalRectF(false);
    contentView->UI_SetLocalRectF({-scrollOffset.x, -scrollOffset.y,
                                   std::max(contentSize.x, view.width),
                                   std::max(contentSize.y, view.height)});
}

std::string UI_ScrollView::DefaultAdapterName() const {
    return "moxui::controls::UI_ScrollView";
}

}  // namespace moxui::controls
