#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "moxcore/geom/Rect.h"
#include "moxui/render/Palette.h"
#include "moxui/ui/TimerQueue.h"
#include "moxui/ui/WindowTimers.h"
#include "moxui/ui/UI_Node.h"

namespace moxui::ui {

// A top-level window: the root of a node tree, with a title, a structure rectangle in screen
// pixels and the event entry points every display backend calls.
//
// The window's local rectangle is always (0, 0, width, height) of its structure rectangle.
// Changing the structure rectangle's size (or the local rectangle's) calls UI_SizeChanged with
// the new local rectangle; moving it does not.
//
// Event routing: a mouse-down goes to the deepest visible, enabled node under the point, in
// that node's coordinates, and then up its parents until one handles it. The node that handles
// a mouse-down receives the matching mouse-up wherever it happens; the first node of that
// chain that wants focus gets the keyboard focus. Wheel events go to the node under the point
// and up. Keys go to the focused node and then up its parents, ending at the window itself.
// Moves go to the node that took the mouse-down while the button is held, otherwise to the node
// under the pointer, which becomes the hovered node.
//
// Timers: the window's timers (WindowTimers) hold what its nodes want done later, on the timer
// queue of the backend that runs the window (on one of the window's own otherwise); the loop
// runs them (UI_RunDueTimers) and sleeps no longer than their next deadline.
class OS_Window : public UI_Node {
public:
    OS_Window();
    ~OS_Window() override;

    void UI_SetTitle(const std::u16string& text) {
        title = text;
        UI_Invalidate();
    }
    const std::u16string& UI_GetTitle() const { return title; }

    moxcore::geom::Rect32 UI_GetGlobalStructureRect() const { return structureRect; }
    void UI_SetGlobalStructureRect(const moxcore::geom::Rect32& rect);

    // Whether a window backend that knows where the window's owner (a foreign window, see
    // OS_ForeignWindow) lies moves the window to its centre as it opens, keeping the size.
    // Off by default: the structure rectangle is where the window opens.
    bool UI_IsCentredOverOwner() const { return centredOverOwner; }
    void UI_SetCentredOverOwner(bool centred) { centredOverOwner = centred; }

    // The smallest size a person can give the window, in toolkit units: at it nothing of the
    // content is clipped or overlapped. (0, 0), the default, sets no minimum. The backends
    // refuse a resize below it (a real window's frame stops there); the structure rectangle
    // itself takes any size set by code.
    moxcore::geom::PointT<std::int32_t> UI_GetMinimumSize() const { return minimumSize; }
    void UI_SetMinimumSize(moxcore::geom::PointT<std::int32_t> size);
    // `size` raised to the minimum on each axis.
    moxcore::geom::PointT<std::int32_t> UI_ClampToMinimumSize(
        moxcore::geom::PointT<std::int32_t> size) const;

    // The colours the window and its nodes are painted with; the light palette by default.
    void UI_SetPalette(const render::Palette& newPalette);
    const render::Palette& UI_GetPalette() const { return palette; }

    // The supplier this window hands out to its nodes; not owned (the backend or the caller
    // that set it keeps it alive longer than the window).
    void SetDrawSupplier(const pictor::SupplierInterface* supplier) { drawSupplier = supplier; }
    const pictor::SupplierInterface* UI_GetDrawSupplier() const override;

    // Entry points of the display backends; `event.where` is in window coordinates. Each
    // first brings deferred layout up to date (UI_LayoutIfNeeded), so the event meets the
    // nodes as they will be painted, and returns whether a node handled the event.
    bool UI_DispatchMouseDown(const MouseEvent& event);
    bool UI_DispatchMouseUp(const MouseEvent& event);
    bool UI_DispatchMouseWheel(const MouseEvent& event);
    bool UI_DispatchKeyDown(const KeyEvent& event);
    bool UI_DispatchMouseMoved(const MouseEvent& event);
    // The pointer left the window: nothing is hovered.
    void UI_DispatchMouseLeft();
    bool UI_DispatchTextComposition(const TextCompositionEvent& event);

    // The deepest node under the pointer, or null (the pointer is elsewhere, or over nothing).
    UI_Node* UI_GetHover() const { return hoverNode; }

    // Tooltips: after the pointer rests kTooltipDelay over a text the last paint had to shorten
    // (a row's name, a label, the popup's value), or over a node with a tooltip of its own, the
    // text shows whole beside the pointer until the pointer leaves it, a button or key is
    // pressed, or the pointer leaves the window. The renderer reports the shortened texts of
    // each frame (UI_SetShortenedTexts) and paints the tooltip over everything.
    static constexpr TimerQueue::Clock::duration kTooltipDelay = std::chrono::milliseconds(500);
    struct ShortenedText {
        moxcore::geom::RectF rect;  // window coordinates
        std::u16string text;
    };
    void UI_SetShortenedTexts(std::vector<ShortenedText> texts) { shortened = std::move(texts); }
    const std::vector<ShortenedText>& UI_GetShortenedTexts() const { return shortened; }
    struct Tooltip {
        std::u16string text;
        moxcore::geom::PointF pointer;  // where the pointer rested
        moxcore::geom::RectF source;    // what it rested on; leaving it hides the tooltip
    };
    // The tooltip showing now, if any.
    const std::optional<Tooltip>& UI_GetTooltip() const { return tooltip; }
    // Whether the backend shows the tooltip in a window of its own (placed on the screen, not
    // cut by this window's edge); the renderer then leaves it out of this window's picture.
    bool UI_IsTooltipInOwnWindow() const { return tooltipInOwnWindow; }
    void UI_SetTooltipInOwnWindow(bool own) { tooltipInOwnWindow = own; }

    WindowTimers& UI_GetTimers() { return timers; }
    // The time timers are scheduled and run by: the steady clock, or the clock a test set.
    TimerQueue::Clock::time_point UI_Now() const;
    using Clock = std::function<TimerQueue::Clock::time_point()>;
    void UI_SetClock(Clock newClock) { clock = std::move(newClock); }
    // Runs the timers due now; returns how many ran.
    std::size_t UI_RunDueTimers();

    // Damage: what must be painted again. The loop paints a window only while it is damaged,
    // and only the damaged part need change on screen; painting takes the damage. A node that
    // changes what it shows outside the loop's own input handling calls UI_Invalidate.
    // A change of the hovered node damages the nodes it leaves and enters and the ones that show
    // hover above them (UI_ShowsHover); a focus change, the nodes losing and gaining it, their
    // rings included (UI_ShowsChildFocus, kFocusDamageMargin).
    void UI_Invalidate() { damage = moxcore::geom::RectF{0, 0, 1e9f, 1e9f}; }
    // How far round a focused node its focus shows; the renderer's ring keeps within it.
    static constexpr float kFocusDamageMargin = 4.0f;
    void UI_InvalidateRect(const moxcore::geom::RectF& rect);
    bool UI_IsDamaged() const { return damage.has_value(); }
    // The damaged region (in window coordinates), cleared; empty when there was none. A
    // backend calls it as it paints, and counts the paint.
    std::optional<moxcore::geom::RectF> UI_TakeDamage();
    // How many times the window was painted; for tests and diagnostics, from any thread.
    std::uint64_t UI_GetPaintCount() const { return paintCount.load(); }
    // The area those paints covered, in square units (each paint's damage within the window,
    // rounded up); for tests and diagnostics, from any thread.
    std::uint64_t UI_GetPaintedArea() const { return paintedArea.load(); }

    // The focused node, a node of this window or null. Setting a node that is not in this
    // window clears the focus. Each change calls UI_FocusChanged on the old and the new node.
    UI_Node* UI_GetFocus() const { return focusNode; }
    void UI_SetFocus(UI_Node* node);

    // Called by UI_Node when `subtree` leaves the window: focus and mouse capture inside it
    // are dropped so the window never points at a node it no longer holds.
    void ForgetSubtree(const UI_Node* subtree);

protected:
    // Called after the window's size changed, with its local rectangle.
    virtual void UI_SizeChanged(const moxcore::geom::RectT<float>& rect);
    void UI_LocalRectChanged() override;
    std::string DefaultAdapterName() const override;

private:
    // A reference to `node` for the length of a handler call.
    UI_Node::Ptr HoldForHandler(UI_Node* node) const;
    UI_Node* BubbleMouse(UI_Node* start, const MouseEvent& event,
                         bool (UI_Node::*handler)(const MouseEvent&));

    std::u16string title;
    moxcore::geom::Rect32 structureRect;
    bool centredOverOwner = false;
    moxcore::geom::PointT<std::int32_t> minimumSize{0, 0};
    const pictor::SupplierInterface* drawSupplier = nullptr;  // not owned
    render::Palette palette = render::Palette::Light();
    UI_Node* focusNode = nullptr;    // a node of this tree; cleared by ForgetSubtree
    UI_Node* captureNode = nullptr;  // the node that took the last mouse-down; same rule
    UI_Node* hoverNode = nullptr;    // the node under the pointer; same rule
    WindowTimers timers;
    Clock clock;
    std::vector<ShortenedText> shortened;
    std::optional<Tooltip> tooltip;
    bool tooltipInOwnWindow = false;
    TimerQueue::TimerID tooltipTimer = 0;
    moxcore::geom::PointF pointer;
    // A new window has never been painted: all of it is damaged.
    std::optional<moxcore::geom::RectF> damage = moxcore::geom::RectF{0, 0, 1e9f, 1e9f};
    std::atomic<std::uint64_t> paintCount{0};
    std::atomic<std::uint64_t> paintedArea{0};

    void SetHover(UI_Node* node);
    void DamageHoverChange(const UI_Node* from, const UI_Node* to);
    void DamageFocusOf(const UI_Node* node);
    void PointerRests(moxcore::geom::PointF where);
    void HideTooltip();
    void ShowTooltip();
};

}  // namespace moxui::ui
