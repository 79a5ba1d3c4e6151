// Track views and their overlays, and the platform view that puts a track view into a window's
// node tree inside a scroll view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "moxui/controls/UI_ScrollView.h"
#include "moxui/ui/OS_Window.h"
#include "support/TreeFixture.h"
#include "vell/trackview/MOXPlatformView.h"
#include "vell/trackview/Overlay.h"
#include "vell/trackview/TrackView.h"

namespace {

using moxcore::geom::PointF;
using moxcore::geom::RectF;
using vell::trackview::Overlay;
using vell::trackview::TrackView;

// An overlay that writes what reaches it into a shared journal, handling only what it is told.
class JournalOverlay : public Overlay {
public:
    // The journal is held by reference and written to as late as the destructor, so it has to
    // outlive the overlay and whatever track view owns it.
    JournalOverlay(std::string name, std::vector<std::string>& journal, bool handles = false)
        : name(std::move(name)), journal(journal), handles(handles) {}
    ~JournalOverlay() override { journal.push_back(name + " deleted"); }

    bool DoMouseDown(const moxui::ui::MouseEvent& e) override {
        return Note("down " + std::to_string(int(e.where.x)));
    }
    bool DoMouseUp(const moxui::ui::MouseEvent&) override { return Note("up"); }
    bool DoMouseWheel(const moxui::ui::MouseEvent&) override { return Note("wheel"); }
    bool DoKeyEvent(const moxui::ui::KeyEvent&) override { return Note("key"); }
    // View ports are counted and stored, not journaled, so the journals the tests compare hold
    // input, focus and deletion entries without the calls that installing or resizing causes.
    void DoViewPortResized(const RectF& viewPort) override {
        lastViewPort = viewPort;
        ++viewPortCalls;
    }
    void DoGainedKeyFocus() override { Note("focus+"); }
    void DoLostKeyFocus() override { Note("focus-"); }

    std::string name;
    std::vector<std::string>& journal;
    bool handles;
    RectF lastViewPort;
    int viewPortCalls = 0;

private:
    // Returns handles as the answer of the event hooks, so a test can switch an overlay between
    // declining and taking events by setting that field. The two focus hooks return nothing and
    // drop the answer.
    bool Note(const std::string& what) {
        journal.push_back(name + " " + what);
        return handles;
    }
};

TEST(TrackViewTest, EventsGoToOverlaysInOrderUntilOneHandlesThem) {
    // Declared outside the inner block so that the entries written while the track view is being
    // destroyed can still be read after it.
    std::vector<std::string> journal;
    {
        TrackView track;
        track.InstallOverlay(std::make_unique<JournalOverlay>("back", journal, true), false);
        // The raw pointer stays usable because the track view takes over ownership of the same
        // object. Passing true puts the overlay ahead of those already installed, so "front"
        // becomes index 0 although it came second.
        auto* front = static_cast<JournalOverlay*>(
            track.InstallOverlay(std::make_unique<JournalOverlay>("front", journal, false), true));
        EXPECT_EQ(track.InstallOverlay(nullptr, true), nullptr);
        ASSERT_EQ(track.GetOverlays().size(), 2u);
        EXPECT_EQ(track.GetOverlays()[0], front);
        EXPECT_EQ(front->GetTrackView(), &track);

        moxui::ui::MouseEvent click;
        click.where = {7, 3};
        EXPECT_TRUE(track.DispatchMouseDown(click));
        // The front overlay declined, so the click went on to the back one, whose answer became
        // the result of the dispatch.
        EXPECT_EQ(journal, (std::vector<std::string>{"front down 7", "back down 7"}));
        front->handles = true;
        journal.clear();
        EXPECT_TRUE(track.DispatchKeyEvent({}));
        track.DispatchKeyFocus(true);
        EXPECT_EQ(journal, (std::vector<std::string>{"front key", "front focus+", "back focus+"}))
            << "focus reaches every overlay";

        // Removal hands ownership back to the caller. Until taken is moved into the track view
        // again, it is what keeps front alive for the checks in between.
        std::unique_ptr<Overlay> taken = track.RemoveOverlay(front);
        ASSERT_EQ(taken.get(), front);
        EXPECT_EQ(front->GetTrackView(), nullptr);
        EXPECT_EQ(track.RemoveOverlay(front), nullptr) << "no longer the track view's";
        // With false the overlay goes behind "back", so the order is now back, front, and
        // destruction from the end yields "front deleted" before "back deleted".
        track.InstallOverlay(std::move(taken), false);
        journal.clear();
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"front deleted", "back deleted"}))
        << "the last installed goes first";
}

TEST(TrackViewTest, ViewPortChangesReachEveryOverlayOnceAndSizesReachThePlatformView) {
    std::vector<std::string> journal;
    vell::testing::RecordingPlatformView platform;
    TrackView track(&platform);
    // Set while there are no overlays yet, so the late one can learn of it only from its own
    // installation.
    track.SetViewPort({0, 10, 100, 50});
    auto* late = static_cast<JournalOverlay*>(
        track.InstallOverlay(std::make_unique<JournalOverlay>("late", journal), false));
    EXPECT_EQ(late->lastViewPort, (RectF{0, 10, 100, 50})) << "told the view port on install";
    track.SetViewPort({0, 10, 100, 50});
    EXPECT_EQ(late->viewPortCalls, 1) << "an unchanged view port is not repeated";
    // Just the top edge differs, 20 instead of 10, which is enough to count as a change.
    track.SetViewPort({0, 20, 100, 50});
    EXPECT_EQ(late->viewPortCalls, 2);

    track.SetContentSize({0, 900});
    EXPECT_EQ(platform.contentSize, (PointF{0, 900}));
    track.ScrollIntoView({0, 500, 10, 18});
    EXPECT_EQ(platform.scrolledTo, (RectF{0, 500, 10, 18}));
}

class PlatformViewTest : public ::testing::Test {
protected:
    PlatformViewTest() {
        window->UI_SetGlobalStructureRect({0, 0, 500, 400});
        window->AddChild(scroll);
        // The pane's size, 200 by 100, becomes the size of the track's view port; its position 20,
        // 30 matters only for turning window points into track points.
        scroll->UI_SetLocalRectF({20, 30, 200, 100});
        scroll->SetContentView(platform);
        overlay = static_cast<JournalOverlay*>(platform->GetTrackView()->InstallOverlay(
            std::make_unique<JournalOverlay>("o", journal), false));
    }

    std::vector<std::string> journal;
    boost::intrusive_ptr<moxui::ui::OS_Window> window{new moxui::ui::OS_Window};
    boost::intrusive_ptr<moxui::controls::UI_ScrollView> scroll{new moxui::controls::UI_ScrollView};
    boost::intrusive_ptr<vell::trackview::MOXPlatformView> platform{
        new vell::trackview::MOXPlatformView};
    JournalOverlay* overlay = nullptr;  // owned by the platform view's track view
};

TEST_F(PlatformViewTest, TheTrackSeesTheScrolledPartOfItsContent) {
    EXPECT_EQ(platform->GetEnclosingScrollView(), scroll.get());
    EXPECT_EQ(platform->GetTrackView()->GetPlatformView(), platform.get());
    TrackView& track = *platform->GetTrackView();
    track.SetContentSize({0, 1000});
    EXPECT_EQ(scroll->GetContentSize(), (PointF{0, 1000}));
    EXPECT_EQ(track.GetViewPort(), (RectF{0, 0, 200, 100}));

    track.ScrollIntoView({0, 500, 50, 18});
    // The row ends at 500 + 18 = 518 and the pane is 100 high, so 518 - 100 = 418 is the smallest
    // offset that shows its bottom edge.
    EXPECT_EQ(scroll->GetScrollOffset(), (PointF{0, 418})) << "the least scroll that shows it";
    EXPECT_EQ(track.GetViewPort(), (RectF{0, 418, 200, 100}));
    EXPECT_EQ(overlay->lastViewPort, (RectF{0, 418, 200, 100})) << "overlays were told";

    // The scroll offset survives the resize: 418 + 150 = 568 still lies inside the content height
    // of 1000, so there is nothing to pull back.
    scroll->UI_SetLocalRectF({20, 30, 300, 150});  // a resize of the pane
    EXPECT_EQ(overlay->lastViewPort, (RectF{0, 418, 300, 150}));
}

TEST_F(PlatformViewTest, WindowEventsArriveInTrackCoordinatesAndFocusReachesTheOverlays) {
    platform->GetTrackView()->SetContentSize({0, 1000});
    scroll->SetScrollOffset({0, 100});
    moxui::ui::MouseEvent click;
    // The pane starts at 20, 30, so x = 45 in the window is 25 in the track. The vertical scroll
    // of 100 leaves x alone, and x is the part the overlay journals.
    click.where = {25 + 20, 30 + 10};  // 25 into the scroll view's visible part
    window->UI_DispatchMouseDown(click);
    // The focus change has to come before the press itself, so an overlay already has the focus
    // when it handles the click.
    EXPECT_EQ(journal.front(), "o focus+") << "a click gives the platform view the focus";
    EXPECT_EQ(journal.at(1), "o down 25");
    moxui::ui::KeyEvent key;
    window->UI_DispatchKeyDown(key);
    EXPECT_EQ(journal.back(), "o key");
    window->UI_SetFocus(nullptr);
    EXPECT_EQ(journal.back(), "o focus-");
}

TEST(PlatformViewAloneTest, WithoutAScrollViewItsOwnRectangleIsTheViewPort) {
    boost::intrusive_ptr<vell::trackview::MOXPlatformView> platform(
        new vell::trackview::MOXPlatformView);
    // The position 5, 5 must not leak into the view port, which starts at 0, 0 in the track's own
    // coordinates.
    platform->UI_SetLocalRectF({5, 5, 120, 80});
    EXPECT_EQ(platform->GetEnclosingScrollView(), nullptr);
    EXPECT_EQ(platform->GetTrackView()->GetViewPort(), (RectF{0, 0, 120, 80}));
    EXPECT_EQ(platform->GetDrawSupplier(), nullptr) << "in no window";
    EXPECT_EQ(platform->GetAdapterName(), "vell::MOXPlatformView");
}

}  // namespace
