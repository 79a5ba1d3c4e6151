#pragma once

#include "moxcore/geom/Rect.h"
#include "moxui/ui/Event.h"

namespace moxui::render {
class Canvas;
}

namespace vell::trackview {

class TrackView;

// A layer of a track view: it draws into the view and handles its events. Points are in track
// coordinates (the content's own, unscrolled coordinates). Handlers return true when they
// handled the event; the track view then stops offering it to later overlays.
//
// An overlay belongs to one track view: InstallOverlay hands it over and the track view deletes
// it. The track view given at construction is the one it is meant for; installing it records
// the track view that actually holds it.
class Overlay {
public:
    explicit Overlay(TrackView* trackView = nullptr);
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;
    virtual ~Overlay();

    // The track view that holds the overlay (not owned; it owns the overlay).
    TrackView* GetTrackView() const { return trackView; }

    virtual bool DoMouseDown(const moxui::ui::MouseEvent& event);
    virtual bool DoMouseUp(const moxui::ui::MouseEvent& event);
    virtual bool DoMouseWheel(const moxui::ui::MouseEvent& event);
    // The pointer moved over the track (not a drag); every overlay hears it, for hover looks.
    virtual void DoMouseMoved(const moxui::ui::MouseEvent& event);
    // The pointer left the track.
    virtual void DoMouseLeft();
    virtual bool DoKeyEvent(const moxui::ui::KeyEvent& event);
    // The visible part of the track (track coordinates) changed: a resize or a scroll.
    virtual void DoViewPortResized(const moxcore::geom::RectF& viewPort);
    // Brings what the overlay deferred (its content size) up to date; the track view calls it
    // before it is painted or given an event (TrackView::UpdateLayout). The base defers
    // nothing.
    virtual void DoUpdateLayout();
    virtual void DoGainedKeyFocus();
    virtual void DoLostKeyFocus();
    // Paints the overlay; the canvas is in track coordinates, clipped to the part that shows.
    // `viewHasFocus` tells whether the view showing the track has the keyboard focus. The base
    // paints nothing.
    virtual void DoDraw(moxui::render::Canvas& canvas, bool viewHasFocus) const;

private:
    friend class TrackView;

    TrackView* trackView;  // back-reference; the track view deletes the overlay
};

}  // namespace vell::trackview
