#pragma once

#include <optional>

#include "moxui/ui/TimerQueue.h"
#include "moxui/ui/UI_SubView.h"

namespace moxui::controls {

// A view that shows part of a larger content view and scrolls it, with scroll bars that the
// mouse works as on a desktop.
//
// The content view is the scroll view's only child; it is placed at minus the scroll offset
// and sized to the content size, but never smaller than the scroll view. The offset stays
// within 0 .. content size - view size on each axis (0 when the content fits).
//
// Bars: a bar shows along each axis whose content is larger than the view, inside the view's
// frame (VerticalBar, HorizontalBar give its track and thumb). The content is drawn inside the
// frame and beside the bars (ContentClipRect), never under them, and a point on a bar belongs
// to the scroll view, not to the content. Dragging the thumb scrolls in proportion; a press on
// the track pages towards the press and repeats while held (after kRepeatDelay, every
// kRepeatInterval, through the window's timers) until the thumb reaches the pointer.
//
// Wheel: a notch (wheelDelta 1) scrolls kWheelLines lines of GetLineStep units, and a precise
// (trackpad) delta in proportion; a positive delta (a wheel turned away from the user) moves
// the view towards the content's start. Shift turns the wheel sideways where the content is
// wider than the view; a sideways wheel (wheelDeltaX) scrolls sideways.
class UI_ScrollView : public ui::UI_SubView {
public:
    static constexpr float kWheelLines = 3.0f;
    // The line step until the content sets its own (a tree sets its row height).
    static constexpr float kDefaultLineStep = 19.0f;
    static constexpr ui::TimerQueue::Clock::duration kRepeatDelay = std::chrono::milliseconds(350);
    static constexpr ui::TimerQueue::Clock::duration kRepeatInterval =
        std::chrono::milliseconds(50);

    // Starts with an empty UI_SubView as its content.
    UI_ScrollView();
    ~UI_ScrollView() override;

    ui::UI_Node::Ptr GetContentView() const { return contentView; }
    // Replaces the content view (null puts an empty one back).
    void SetContentView(ui::UI_Node::Ptr content);

    // The size the content needs; (0, 0) means "as large as the view".
    moxcore::geom::PointF GetContentSize() const { return contentSize; }
    void SetContentSize(moxcore::geom::PointF size);

    moxcore::geom::PointF GetScrollOffset() const { return scrollOffset; }
    void SetScrollOffset(moxcore::geom::PointF offset);
    // The largest offset on each axis (0 where the content fits).
    moxcore::geom::PointF GetMaxScrollOffset() const;
    // Scrolls the least amount that shows `rect` (content coordinates) when it fits.
    void ScrollRectIntoView(const moxcore::geom::RectF& rect);

    // The distance of one wheel line; values below 1 are taken as 1.
    float GetLineStep() const { return lineStep; }
    void SetLineStep(float step);

    // A bar's track and thumb in the scroll view's own coordinates.
    struct ScrollBar {
        moxcore::geom::RectF track;
        moxcore::geom::RectF thumb;
    };
    // Empty when that axis's content fits.
    std::optional<ScrollBar> VerticalBar() const;
    std::optional<ScrollBar> HorizontalBar() const;
    // Where the content shows: inside the frame, beside the bars.
    moxcore::geom::RectF ContentClipRect() const;

    bool UI_HitsSelf(moxcore::geom::PointF localPoint) const override;
    bool UI_ShowsChildFocus() const override { return true; }
    bool UI_MouseDown(const ui::MouseEvent& event) override;
    bool UI_MouseMoved(const ui::MouseEvent& event) override;
    bool UI_MouseUp(const ui::MouseEvent& event) override;
    bool UI_MouseWheel(const ui::MouseEvent& event) override;

protected:
    void UI_LocalRectChanged() override;
    std::string DefaultAdapterName() const override;

private:
    // What a press on a bar started; kNone outside a press.
    enum class Press { kNone, kThumb, kTrack };

    void PlaceContent();
    std::optional<ScrollBar> Bar(bool vertical) const;
    // The offset on the axis that puts the thumb's leading edge at `thumbStart` (track units).
    float OffsetForThumbAt(const ScrollBar& bar, bool vertical, float thumbStart) const;
    // One page towards the press point; false when the thumb has reached it.
    bool PageTowardsPress();
    void ScheduleRepeat(ui::TimerQueue::Clock::duration delay);
    void CancelRepeat();
    void EndPress();

    ui::UI_Node::Ptr contentView;
    moxcore::geom::PointF contentSize;
    moxcore::geom::PointF scrollOffset;
    float lineStep = kDefaultLineStep;
    Press press = Press::kNone;
    bool pressVertical = true;
    float thumbGrab = 0.0f;  // where in the thumb the press took it, along the axis
    moxcore::geom::PointF pressPoint;
    ui::TimerQueue::TimerID repeatTimer = 0;
};

}  // namespace moxui::controls
