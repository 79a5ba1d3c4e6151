#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "moxcore/geom/Rect.h"
#include "moxui/ui/Event.h"

namespace moxui::ui {
class OS_Window;
class UI_Node;
}  // namespace moxui::ui

namespace moxui::backend {

// Drives a window the way a person would, through the window's event entry points (the same
// ones the window backend calls). Points are in window coordinates.
//
// The node helpers find a node by id, compute its centre and act there; they throw moxcore
// Error with a message naming the node when it cannot apply: no such node, the node hidden or
// disabled (itself or a parent), or another node in front of its centre. The plain event calls
// never throw for a point that hits nothing; they report whether a node handled the event.
//
// After each event the driver waits, as a person looking at the result would, until the current
// backend has no background work pending (at most kSettleLimit), running its posted tasks and
// timers meanwhile. SetWaitsForIdle(false) injects events without waiting, to act while work is
// still in flight; the caller then runs the backend's task queue itself.
class HeadlessDriver {
public:
    static constexpr std::chrono::seconds kSettleLimit{30};

    // The window is not owned and must outlive the driver.
    explicit HeadlessDriver(ui::OS_Window& drivenWindow) : window(drivenWindow) {}

    void SetWaitsForIdle(bool waits) { waitsForIdle = waits; }
    bool WaitsForIdle() const { return waitsForIdle; }
    // Waits as after an event (when the driver waits at all).
    void Settle() const;

    // Mouse-down and mouse-up at `point`.
    bool Click(moxcore::geom::PointF point, ui::Modifiers modifiers = {});
    // Two clicks, the second with clickCount 2, as a system reports a double-click.
    bool DoubleClick(moxcore::geom::PointF point, ui::Modifiers modifiers = {});
    bool Key(const ui::KeyEvent& event);
    bool Key(ui::Key key, ui::Modifiers modifiers = {});
    // Types `text` one character at a time, each a Key::kCharacter event; true when every
    // character was handled.
    bool Type(const std::u16string& text, ui::Modifiers modifiers = {});
    // Types `text` as a keyboard does, in the order the window backend reports it: each
    // character is text input (Key::kCharacter), a space first the press of the Space key and
    // then its text. True when every event was handled.
    bool TypeText(const std::u16string& text);
    bool Wheel(moxcore::geom::PointF point, float delta, ui::Modifiers modifiers = {});
    // The pieces of a press, for drags and holds: down, moves with the button held, up.
    bool MouseDown(moxcore::geom::PointF point, ui::Modifiers modifiers = {});
    bool MouseMove(moxcore::geom::PointF point, bool buttonHeld);
    bool MouseUp(moxcore::geom::PointF point);
    // Down at `from`, a move to `to` with the button held, up at `to`.
    void Drag(moxcore::geom::PointF from, moxcore::geom::PointF to);
    // Sets the structure rectangle's size (the window then lays itself out), raised to the
    // window's minimum size as a person's resize would be, or its position.
    void Resize(std::int32_t width, std::int32_t height);
    void Move(std::int32_t left, std::int32_t top);

    // The node with `id`, checked to be reachable; throws as described above.
    ui::UI_Node& FindReachableNode(const std::string& id) const;
    // The centre of the node in window coordinates.
    moxcore::geom::PointF NodeCentre(const std::string& id) const;
    void ClickNode(const std::string& id, ui::Modifiers modifiers = {});
    void DoubleClickNode(const std::string& id, ui::Modifiers modifiers = {});
    // Opens the popup `id` with a click and clicks its entry `index`. Throws when the node is
    // not a popup or has no such entry (the menu is not left open).
    void PickPopupEntry(const std::string& id, std::int32_t index);

private:
    void CheckFrontMost(const ui::UI_Node& node, moxcore::geom::PointF point) const;

    ui::OS_Window& window;
    bool waitsForIdle = true;
};

}  // namespace moxui::backend
