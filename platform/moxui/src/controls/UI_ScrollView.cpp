/*
 * Shows a content node that may be larger than the view, placing it at minus the scroll offset and
 * working out where the scroll bars lie. Programmatic scrolling, the wheel, thumb drags and track
 * paging all pass through SetScrollOffset, which clamps the offset and places the content again.
 * Bar geometry is computed afresh from content size, view size and offset on each call, so nothing
 * has to be kept in step. A left press on a track stores its kind, axis and point; mouse moves and
 * the repeat timer work from these until the button goes up.
 */
#include "moxui/controls/UI_ScrollView.h"

#include <algorithm>

#include "moxui/render/Theme.h"
#include "moxui/ui/OS_Window.h"

namespace moxui::controls {

namespace {

using moxcore::geom::PointF;
using moxcore::geom::RectF;

constexpr float kBar = render::theme::kScrollBarWidth;
// Between the frame and the bar, and between the bar and the content.
constexpr float kBarMargin = 2.0f;
constexpr float kFrame = 1.0f;

float Along(PointF p, bool vertical) {
    return vertical ? p.y : p.x;
}

}  // namespace

UI_ScrollView::UI_ScrollView() {
    SetContentView(nullptr);
}

UI_ScrollView::~UI_ScrollView() {
    CancelRepeat();
}

void UI_ScrollView::SetContentView(ui::UI_Node::Ptr content) {
    // An empty node stands in for null, so after the constructor's own call there is always a
    // content view to place.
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
    // Clamps the old offset to the new size: in a view 200 high, content shrinking from 500 to 300
    // pulls an offset of 250 back to 100.
    SetScrollOffset(scrollOffset);
    PlaceContent();
}

moxcore::geom::PointF UI_ScrollView::GetMaxScrollOffset() const {
    const RectF view = UI_GetLocalRectF(false);
    // Content smaller than the view gives 0 rather than a negative number, which std::clamp in
    // SetScrollOffset needs as a valid upper bound.
    return {std::max(0.0f, contentSize.x - view.width),
            std::max(0.0f, contentSize.y - view.height)};
}

void UI_ScrollView::SetScrollOffset(moxcore::geom::PointF offset) {
    const PointF most = GetMaxScrollOffset();
    scrollOffset = {std::clamp(offset.x, 0.0f, most.x), std::clamp(offset.y, 0.0f, most.y)};
    UI_Invalidate();
    PlaceContent();
}

// Takes a rectangle in content coordinates and moves each axis only as far as needed; one already
// in view leaves the offset alone.
void UI_ScrollView::ScrollRectIntoView(const moxcore::geom::RectF& rect) {
    const RectF view = UI_GetLocalRectF(false);
    PointF offset = scrollOffset;
    auto axis = [](float& off, float start, float length, float visible) {
        if (start < off) {
            off = start;
        } else if (start + length > off + visible) {
            // With 100 visible at offset 0, a row at 150 of length 20 gives min(150, 70) = 70, its
            // end at the view's end. One of length 130 gives min(150, 180) = 150, so its start
            // shows.
            off = std::min(start, start + length - visible);
        }
    };
    axis(offset.x, rect.left, rect.width, view.width);
    axis(offset.y, rect.top, rect.height, view.height);
    SetScrollOffset(offset);
}

void UI_ScrollView::SetLineStep(float step) {
    // A step of zero or less would stop the wheel or turn it round.
    lineStep = std::max(1.0f, step);
}

std::optional<UI_ScrollView::ScrollBar> UI_ScrollView::Bar(bool vertical) const {
    const RectF rect = UI_GetLocalRectF(false);
    // Both tests use the whole view size, so one bar appearing never brings on the other.
    const bool showsVertical = contentSize.y > rect.height;
    const bool showsHorizontal = contentSize.x > rect.width;
    if (vertical ? !showsVertical : !showsHorizontal) {
        return std::nullopt;
    }
    const float inset = kFrame + kBarMargin - 1.0f;  // the track starts right inside the frame
    ScrollBar bar;
    // When both bars show, each track ends kBar + 1 early and leaves the corner they would share
    // free.
    if (vertical) {
        bar.track = {rect.Right() - kBar - inset, rect.top + inset, kBar,
                     std::max(0.0f, rect.height - 2 * inset - (showsHorizontal ? kBar + 1 : 0))};
    } else {
        bar.track = {rect.left + inset, rect.Bottom() - kBar - inset,
                     std::max(0.0f, rect.width - 2 * inset - (showsVertical ? kBar + 1 : 0)), kBar};
    }
    const float shown = vertical ? rect.height : rect.width;
    const float content = vertical ? contentSize.y : contentSize.x;
    const float length = vertical ? bar.track.height : bar.track.width;
    // The thumb takes the share of the track that the view takes of the content: 200 of 800 shown
    // on a track of 100 gives 25. The minimum length may raise that, but never past the track
    // itself.
    const float thumbLength =
        std::min(length, std::max(render::theme::kScrollThumbMinLength, length * shown / content));
    const float most = content - shown;
    const float offset = vertical ? scrollOffset.y : scrollOffset.x;
    // Spreads the offset over the room the thumb has left: a thumb of 25 on a track of 100, at
    // offset 300 of 600, starts at 37.5.
    const float start =
        most > 0 ? (length - thumbLength) * std::clamp(offset / most, 0.0f, 1.0f) : 0.0f;
    bar.thumb =
        vertical
            ? RectF{bar.track.left + 1, bar.track.top + start, bar.track.width - 2, thumbLength}
            : RectF{bar.track.left + start, bar.track.top + 1, thumbLength, bar.track.height - 2};
    return bar;
}

std::optional<UI_ScrollView::ScrollBar> UI_ScrollView::VerticalBar() const {
    return Bar(true);
}

std::optional<UI_ScrollView::ScrollBar> UI_ScrollView::HorizontalBar() const {
    return Bar(false);
}

// The content ends at the frame, or a margin before a bar where one shows. UI_HitsSelf treats the
// rest of the view as its own.
RectF UI_ScrollView::ContentClipRect() const {
    const RectF rect = UI_GetLocalRectF(false);
    float right = rect.Right() - kFrame;
    float bottom = rect.Bottom() - kFrame;
    if (const auto bar = VerticalBar()) {
        right = bar->track.left - kBarMargin;
    }
    if (const auto bar = HorizontalBar()) {
        bottom = bar->track.top - kBarMargin;
    }
    return {rect.left + kFrame, rect.top + kFrame, std::max(0.0f, right - rect.left - kFrame),
            std::max(0.0f, bottom - rect.top - kFrame)};
}

bool UI_ScrollView::UI_HitsSelf(moxcore::geom::PointF point) const {
    // The whole strip beside the content is the bars' (and the frame's): a click a pixel off
    // the thumb must not select the row under it.
    return !ContentClipRect().Contains(point);
}

// Reverses the thumb placement in Bar: on a track of 100 with a thumb of 25 and a maximum of 600,
// a thumb 37.5 along gives offset 300.
float UI_ScrollView::OffsetForThumbAt(const ScrollBar& bar, bool vertical, float thumbStart) const {
    const float travel =
        vertical ? bar.track.height - bar.thumb.height : bar.track.width - bar.thumb.width;
    const float most = vertical ? GetMaxScrollOffset().y : GetMaxScrollOffset().x;
    // A thumb that fills its track cannot travel, and dividing by zero is avoided.
    if (travel <= 0.0f) {
        return 0.0f;
    }
    const float trackStart = vertical ? bar.track.top : bar.track.left;
    return most * std::clamp((thumbStart - trackStart) / travel, 0.0f, 1.0f);
}

bool UI_ScrollView::UI_MouseDown(const ui::MouseEvent& event) {
    if (event.button != ui::MouseButton::kLeft) {
        return false;
    }
    for (const bool vertical : {true, false}) {
        const auto bar = Bar(vertical);
        if (!bar || !bar->track.Contains(event.where)) {
            continue;
        }
        pressVertical = vertical;
        pressPoint = event.where;
        if (bar->thumb.Contains(event.where)) {
            press = Press::kThumb;
            // Where on the thumb it was gripped; each move subtracts this, so the thumb does not
            // jump to put its start under the pointer.
            thumbGrab =
                Along(event.where, vertical) - (vertical ? bar->thumb.top : bar->thumb.left);
            return true;
        }
        press = Press::kTrack;
        // The first page comes at once. The repeat begins only if that page moved something, after
        // a delay of its own.
        if (PageTowardsPress()) {
            ScheduleRepeat(kRepeatDelay);
        }
        return true;
    }
    // The frame and the margins beside the bars take the press and do nothing.
    return UI_HitsSelf(event.where);
}

bool UI_ScrollView::UI_MouseMoved(const ui::MouseEvent& event) {
    if (press == Press::kNone || !event.buttonHeld) {
        return false;
    }
    pressPoint = event.where;
    if (press == Press::kThumb) {
        // The bar is computed again because sizes can change during a drag; if it has gone, the
        // move is taken but scrolls nothing.
        if (const auto bar = Bar(pressVertical)) {
            const float offset = OffsetForThumbAt(*bar, pressVertical,
                                                  Along(event.where, pressVertical) - thumbGrab);
            SetScrollOffset(pressVertical ? PointF{scrollOffset.x, offset}
                                          : PointF{offset, scrollOffset.y});
        }
    }
    // On the track the repeat follows the pointer where it now is.
    return true;
}

bool UI_ScrollView::UI_MouseUp(const ui::MouseEvent&) {
    // Read before EndPress clears it, so that only a release ending a press of this view is
    // reported as handled.
    const bool pressed = press != Press::kNone;
    EndPress();
    return pressed;
}

// Scrolls one page towards the pointer and returns whether the offset changed. False ends the
// repeat, either at the end of the range or once the thumb is under the pointer.
bool UI_ScrollView::PageTowardsPress() {
    const auto bar = Bar(pressVertical);
    if (!bar) {
        return false;
    }
    const float at = Along(pressPoint, pressVertical);
    const float thumbStart = pressVertical ? bar->thumb.top : bar->thumb.left;
    const float thumbEnd = pressVertical ? bar->thumb.Bottom() : bar->thumb.Right();
    if (at >= thumbStart && at < thumbEnd) {
        return false;  // the thumb has come under the pointer
    }
    const RectF view = UI_GetLocalRectF(false);
    // A page keeps one line of the last one in view, as desktops do.
    const float page = std::max(lineStep, (pressVertical ? view.height : view.width) - lineStep);
    const float step = at < thumbStart ? -page : page;
    const PointF before = scrollOffset;
    SetScrollOffset(pressVertical ? PointF{scrollOffset.x, scrollOffset.y + step}
                                  : PointF{scrollOffset.x + step, scrollOffset.y});
    return scrollOffset.x != before.x || scrollOffset.y != before.y;
}

void UI_ScrollView::ScheduleRepeat(ui::TimerQueue::Clock::duration delay) {
    ui::OS_Window* window = GetWindow();
    if (window == nullptr) {
        return;
    }
    // At most one repeat is pending, so repeatTimer can name it.
    CancelRepeat();
    // The task keeps the view alive until it runs or the window's queue goes.
    const boost::intrusive_ptr<UI_ScrollView> self(this);
    repeatTimer = window->UI_GetTimers().Schedule(window->UI_Now() + delay, [self] {
        // This timer has fired, so its id is cleared before ScheduleRepeat could try to cancel it.
        self->repeatTimer = 0;
        if (self->press == Press::kTrack && self->GetWindow() != nullptr &&
            self->PageTowardsPress()) {
            self->ScheduleRepeat(kRepeatInterval);
        }
    });
}

void UI_ScrollView::CancelRepeat() {
    if (repeatTimer == 0) {
        return;
    }
    if (ui::OS_Window* window = GetWindow()) {
        window->UI_GetTimers().Cancel(repeatTimer);
    }
    repeatTimer = 0;
}

void UI_ScrollView::EndPress() {
    press = Press::kNone;
    CancelRepeat();
}

bool UI_ScrollView::UI_MouseWheel(const ui::MouseEvent& event) {
    PointF delta{event.wheelDeltaX, event.wheelDelta};
    const PointF most = GetMaxScrollOffset();
    // Shift redirects the wheel only if the event has no sideways movement of its own and the
    // content can scroll sideways.
    if (event.modifiers.Has(ui::kModShift) && delta.x == 0.0f && most.x > 0.0f) {
        delta = {delta.y, 0.0f};  // Shift turns the wheel sideways
    }
    const float step = kWheelLines * lineStep;
    const PointF before = scrollOffset;
    SetScrollOffset({scrollOffset.x - delta.x * step, scrollOffset.y - delta.y * step});
    const bool moved = scrollOffset.x != before.x || scrollOffset.y != before.y;
    // An axis with room to scroll takes the event even when it already stands at its end.
    return moved || (delta.y != 0.0f && most.y > 0.0f) || (delta.x != 0.0f && most.x > 0.0f);
}

void UI_ScrollView::UI_LocalRectChanged() {
    UI_SubView::UI_LocalRectChanged();
    // A larger view lowers the greatest offset, so the current one is clamped again, and the
    // content is resized along with it.
    SetScrollOffset(scrollOffset);
}

void UI_ScrollView::PlaceContent() {
    if (!contentView) {
        return;
    }
    const RectF view = UI_GetLocalRectF(false);
    // The content is at least as large as the view, so short content still fills it.
    contentView->UI_SetLocalRectF({-scrollOffset.x, -scrollOffset.y,
                                   std::max(contentSize.x, view.width),
                                   std::max(contentSize.y, view.height)});
}

std::string UI_ScrollView::DefaultAdapterName() const {
    return "moxui::controls::UI_ScrollView";
}

}  // namespace moxui::controls
