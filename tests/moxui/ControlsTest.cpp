/*
 * Drives buttons, popups with their menus, and scroll views through a headless window, and checks
 * what a user or a listener would notice. Input goes from the HeadlessDriver, or from a hand-built
 * event, into the OS_Window, which passes it to the control concerned; the tests then read the
 * control's state, the window's list of children and the recorded change messages. An open popup
 * menu is itself a child of the window, so the number of children tells whether one is open. The
 * scroll bar tests also replace the window's clock, so held-button repeats run without real
 * waiting. A few tests need no window and check popup values, the throwing cast and the message
 * adapter directly.
 */
#include <gtest/gtest.h>

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include "moxcore/utility/Error.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/controls/UI_ControlChangedMessage.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_PopupMenu.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/ui/MessageFunctionAdapter.h"
#include "moxui/ui/OS_Window.h"
#include "moxui/utility/DynamicCastOrThrow.h"

namespace {

using moxcore::geom::PointF;
using moxcore::geom::RectF;
using moxui::controls::UI_ControlChangedMessage;
using moxui::controls::UI_Popup;
using moxui::controls::UI_ScrollView;
using moxui::controls::UI_TextButton;
using moxui::ui::MessageT;
using moxui::ui::UI_Node;

// Records the change messages a popup sends, as a listener would see them.
struct ChangeSpy {
    // Senders are plain pointers, kept for comparison only; the spy does not keep a node alive.
    std::vector<std::pair<UI_Node*, std::int32_t>> messages;

    // The callback holds a pointer to this spy, so the spy must stay where it is and exist for as
    // long as the popup may send.
    boost::shared_ptr<UI_Popup::ChangeCallback> Callback() {
        return boost::make_shared<UI_Popup::ChangeCallback>(
            moxui::ui::MessageFunctionAdapter<UI_ControlChangedMessage>(
                [this](UI_ControlChangedMessage* m) {
                    messages.emplace_back(m->GetSender(), m->GetValue());
                }));
    }
};

// A window holding one control at (20, 30), driven like a person would.
class ControlFixture : public ::testing::Test {
protected:
    void SetUp() override { window->UI_SetGlobalStructureRect({0, 0, 300, 200}); }
    template <typename T>
    boost::intrusive_ptr<T> Place(T* control, RectF rect) {
        boost::intrusive_ptr<T> held(control);
        held->UI_SetLocalRectF(rect);
        window->AddChild(held);
        return held;
    }

    // Declared before the driver, which is built on *window: members are made in this order and
    // destroyed in reverse, so the window outlives the driver.
    boost::intrusive_ptr<moxui::ui::OS_Window> window{new moxui::ui::OS_Window};
    moxui::backend::HeadlessDriver driver{*window};
};

TEST_F(ControlFixture, ButtonFiresOnReleaseOverItOnlyWhenReachable) {
    auto button = Place(new UI_TextButton, {20, 30, 80, 19});
    button->SetID("Button");
    int clicks = 0;
    button->SetAction([&] { ++clicks; });

    driver.ClickNode("Button");
    EXPECT_EQ(clicks, 1);

    // Pressed, then released elsewhere: no click, as when a person drags off the button.
    moxui::ui::MouseEvent e;
    // Inside the button, which covers 20 to 100 across and 30 to 49 down; (250, 150) below is well
    // outside it.
    e.where = {30, 35};
    window->UI_DispatchMouseDown(e);
    EXPECT_TRUE(button->GetDownState());
    e.where = {250, 150};
    window->UI_DispatchMouseUp(e);
    EXPECT_FALSE(button->GetDownState());
    EXPECT_EQ(clicks, 1);

    button->UI_SetDisabled(true);
    // A click at a point reports with false that nobody took it, while ClickNode, which is asked
    // for one particular node, throws. Press on a disabled button refuses in the same way as the
    // mouse does.
    EXPECT_FALSE(driver.Click({30, 35}));
    EXPECT_FALSE(button->Press());
    EXPECT_THROW(driver.ClickNode("Button"), moxcore::utility::Error);
    EXPECT_EQ(clicks, 1);

    // Enabled again before it is hidden, so that hiding alone has to be the reason for the
    // refusal.
    button->UI_SetDisabled(false);
    button->UI_Hide(true);
    EXPECT_THROW(driver.ClickNode("Button"), moxcore::utility::Error);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlFixture, ClickNodeRefusesANodeCoveredByAnother) {
    auto under = Place(new UI_TextButton, {20, 30, 80, 19});
    under->SetID("Under");
    // Added after the button and as large as the window, so it lies on top at each point of the
    // button. The button is still visible and enabled by its own state; only what covers it makes
    // it unreachable.
    auto cover = Place(new moxui::ui::UI_Node, {0, 0, 300, 200});
    int clicks = 0;
    under->SetAction([&] { ++clicks; });
    EXPECT_THROW(driver.ClickNode("Under"), moxcore::utility::Error);
    EXPECT_THROW(driver.ClickNode("Nobody"), moxcore::utility::Error);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ControlFixture, PopupPickThroughItsMenuNotifiesWithTheNewValue) {
    auto popup = Place(new UI_Popup, {20, 30, 100, 19});
    popup->SetID("Servers");
    popup->AddItem(u"All Servers");
    popup->AddItem(u"Kinemo (*.kinemoproj)");
    popup->AddItem(u"Vireo (*.vireoproj)");
    popup->SetValue(0);
    ChangeSpy spy;
    popup->NotifyWhenChanged(spy.Callback());

    driver.ClickNode("Servers");  // opens the menu over the window
    // The popup and its menu. ASSERT is needed here and below, because the following lines use the
    // last child as the menu.
    ASSERT_EQ(window->GetChildren().size(), 2u);
    auto* menu = dynamic_cast<moxui::controls::UI_PopupMenu*>(window->GetChildren().back().get());
    ASSERT_NE(menu, nullptr);
    // Under the popup, and wider than it: "Kinemo (*.kinemoproj)" is shown whole.
    const RectF first = menu->GetItemRect(0);
    // The popup starts at 30 and is 19 high, so the menu's first entry begins at 49. The width is
    // replaced by 100 in this comparison since it depends on the text, and is checked separately
    // on the next line.
    EXPECT_EQ((RectF{first.left, first.top, 100, first.height}), (RectF{20, 49, 100, 19}));
    EXPECT_GT(first.width, 100.0f);
    // Index 2 is the last of the three entries; the click lands 5 units inside it, clear of its
    // borders.
    const RectF second = menu->GetItemRect(2);
    driver.Click({second.left + 5, second.top + 5});

    EXPECT_EQ(window->GetChildren().size(), 1u);  // the menu closed
    EXPECT_EQ(popup->GetValue(), 2);
    ASSERT_EQ(spy.messages.size(), 1u);
    EXPECT_EQ(spy.messages[0].first, popup.get());
    EXPECT_EQ(spy.messages[0].second, 2);

    // The driver's shortcut has to give the same result as the clicks above: a new value and
    // exactly one more message.
    driver.PickPopupEntry("Servers", 1);
    EXPECT_EQ(popup->GetValue(), 1);
    ASSERT_EQ(spy.messages.size(), 2u);
    EXPECT_EQ(spy.messages[1].second, 1);
}

TEST_F(ControlFixture, PopupMenuClosesWithoutChangeOnAClickOutsideOrEscape) {
    auto popup = Place(new UI_Popup, {20, 30, 100, 19});
    popup->SetID("P");
    popup->AddItem(u"a");
    popup->AddItem(u"b");
    popup->SetValue(0);
    ChangeSpy spy;
    popup->NotifyWhenChanged(spy.Callback());

    driver.ClickNode("P");
    // Far from both the popup and its menu, so the click can only dismiss the menu.
    driver.Click({290, 190});
    EXPECT_EQ(window->GetChildren().size(), 1u);
    driver.ClickNode("P");
    driver.Key(moxui::ui::Key::kEscape);
    EXPECT_EQ(window->GetChildren().size(), 1u);
    // The menu took the keyboard while it was open; once it is gone the window must not keep a
    // focus that points to it.
    EXPECT_EQ(window->UI_GetFocus(), nullptr);
    // Picking the entry already selected is no change.
    driver.PickPopupEntry("P", 0);
    EXPECT_TRUE(spy.messages.empty());
    EXPECT_EQ(popup->GetValue(), 0);
    // Two entries make 0 and 1 the valid indices. The failed pick must also clean up after itself,
    // which the next line checks.
    EXPECT_THROW(driver.PickPopupEntry("P", 2), moxcore::utility::Error);
    EXPECT_EQ(window->GetChildren().size(), 1u);  // no menu left open
}

// The keyboard alone: Space on the focused popup opens its menu, the arrows, Home and End move
// the highlighted entry within the list, Return picks it.
TEST_F(ControlFixture, PopupMenuIsUsableWithTheKeyboard) {
    auto popup = Place(new UI_Popup, {20, 30, 100, 19});
    popup->SetID("P");
    for (const char16_t* item : {u"a", u"b", u"c"}) {
        popup->AddItem(item);
    }
    popup->SetValue(1);
    ChangeSpy spy;
    popup->NotifyWhenChanged(spy.Callback());
    using moxui::ui::Key;
    // Space goes to whatever has the focus, so the popup is focused each time. The result is null
    // when the last child is no menu, and it is a borrowed pointer: the test reads it only while
    // that menu is open and calls this again after closing it.
    auto openMenu = [&]() -> moxui::controls::UI_PopupMenu* {
        window->UI_SetFocus(popup.get());
        driver.Key(Key::kSpace);
        return dynamic_cast<moxui::controls::UI_PopupMenu*>(window->GetChildren().back().get());
    };

    auto* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetHighlighted(), 1u);  // starts at the value
    // The highlight stops at both ends instead of wrapping round: from 1, Down gives 2 and a
    // second Down stays at 2; after Home, Up stays at 0. The steps build on each other, so their
    // order matters, and the last one leaves entry 0 highlighted for Return.
    const struct {
        Key key;
        std::size_t highlighted;
    } steps[] = {{Key::kDown, 2}, {Key::kDown, 2}, {Key::kHome, 0}, {Key::kUp, 0},
                 {Key::kEnd, 2},  {Key::kUp, 1},   {Key::kUp, 0}};
    for (const auto& step : steps) {
        driver.Key(step.key);
        EXPECT_EQ(menu->GetHighlighted(), step.highlighted);
    }
    EXPECT_TRUE(spy.messages.empty());  // moving picks nothing
    driver.Key(Key::kReturn);
    EXPECT_EQ(window->GetChildren().size(), 1u);
    EXPECT_EQ(popup->GetValue(), 0);
    ASSERT_EQ(spy.messages.size(), 1u);

    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The highlight moves from 0 to 1 first, so that Escape has something to discard: the value
    // must still be 0.
    driver.Key(Key::kDown);
    driver.Key(Key::kEscape);  // closes without a change
    EXPECT_EQ(window->GetChildren().size(), 1u);
    EXPECT_EQ(popup->GetValue(), 0);
    EXPECT_EQ(spy.messages.size(), 1u);
}

TEST_F(ControlFixture, PopupMenuNearTheBottomMovesUpIntoTheWindow) {
    // The popup ends at 189 in a window 200 high, which leaves 11 units below it, too few for four
    // entries. Entry 3 can be picked only when the menu has moved up.
    auto popup = Place(new UI_Popup, {20, 170, 100, 19});
    popup->SetID("Low");
    for (const char16_t* item : {u"a", u"b", u"c", u"d"}) {
        popup->AddItem(item);
    }
    ChangeSpy spy;
    popup->NotifyWhenChanged(spy.Callback());
    driver.PickPopupEntry("Low", 3);
    EXPECT_EQ(popup->GetValue(), 3);
    EXPECT_EQ(spy.messages.size(), 1u);
}

TEST(UI_PopupValue, SetValueChecksRangeAndNotifiesOnlyWithAlwaysNotify) {
    boost::intrusive_ptr<UI_Popup> popup(new UI_Popup);
    // -1 stands for no selection, both before anything was added and after ClearItems.
    EXPECT_EQ(popup->GetValue(), -1);
    popup->AddItem(u"a");
    popup->AddItem(u"b");
    ChangeSpy spy;
    popup->NotifyWhenChanged(spy.Callback());
    popup->SetValue(1);
    EXPECT_EQ(popup->GetValue(), 1);
    EXPECT_TRUE(spy.messages.empty());
    // With two entries 2 is one past the end. The rejected calls must leave the value alone, so it
    // is still 1 afterwards.
    EXPECT_THROW(popup->SetValue(2), moxcore::utility::Error);
    EXPECT_THROW(popup->SetValue(-2), moxcore::utility::Error);
    EXPECT_THROW(popup->PickItem(-1), moxcore::utility::Error);
    EXPECT_EQ(popup->GetValue(), 1);

    popup->SetAlwaysNotify(true);
    popup->SetValue(0);
    // By default a pick of the current entry sends nothing; with SetAlwaysNotify both the SetValue
    // above and this pick count, which makes two messages.
    popup->PickItem(0);  // the same entry again notifies too
    ASSERT_EQ(spy.messages.size(), 2u);
    EXPECT_EQ(spy.messages[1].second, 0);

    popup->ClearItems();
    EXPECT_EQ(popup->GetValue(), -1);
    EXPECT_TRUE(popup->GetItems().empty());
}

TEST(DynamicCastOrThrow, GivesTheObjectOrThrowsTheInvalidTypeConversionError) {
    UI_Node::Ptr button(new UI_TextButton);
    // The cast to a base class of the real type succeeds and gives the very same object.
    EXPECT_EQ(moxui::utility::DynamicCastOrThrow<moxui::controls::UI_Button>(button), button.get());
    for (UI_Node* wrong : {static_cast<UI_Node*>(nullptr),
                           static_cast<UI_Node*>(new moxui::controls::UI_StaticText)}) {
        // Takes ownership of the static text, so it is released at the end of the round even when
        // a check fails; for the null round it holds nothing. Null is treated as a failed
        // conversion, with the same error as a wrong type.
        UI_Node::Ptr hold(wrong);
        try {
            moxui::utility::DynamicCastOrThrow<UI_TextButton>(wrong);
            FAIL() << "no error";
        } catch (const moxcore::utility::Error& error) {
            EXPECT_EQ(error.GetLevel(), 1);
            EXPECT_EQ(error.GetModule(), 105);
            EXPECT_EQ(error.GetCode(), 21);
            EXPECT_EQ(error.GetMessage(), u"Invalid type conversion.");
        }
    }
}

TEST(MessageFunctionAdapter, PassesTheConvertedMessageAndRefusesAnotherKind) {
    UI_Node::Ptr sender(new UI_Node);
    std::int32_t seen = -1;
    // The function accepts the general message type, and the adapter converts it to the type the
    // handler wants before calling it.
    boost::function<void(MessageT<UI_Node>*)> f =
        moxui::ui::MessageFunctionAdapter<UI_ControlChangedMessage>(
            [&](UI_ControlChangedMessage* m) { seen = m->GetValue(); });
    UI_ControlChangedMessage changed(sender.get(), 7);
    f(&changed);
    EXPECT_EQ(seen, 7);

    MessageT<UI_Node> plain(sender.get());
    // Reset, so that a handler called by mistake would show: after both refusals the value must
    // still be -1.
    seen = -1;
    EXPECT_THROW(f(&plain), moxcore::utility::Error);
    EXPECT_THROW(f(nullptr), moxcore::utility::Error);
    EXPECT_EQ(seen, -1);
}

// A handler bound to a member, as a dialog binds its popup handler.
class Handler {
public:
    virtual ~Handler() = default;
    virtual void OnChanged(UI_ControlChangedMessage* m) { last = m->GetValue(); }
    std::int32_t last = -1;
};
class DerivedHandler : public Handler {
public:
    // Adding 100 makes the override recognisable: a message of 3 gives 103 here and 3 in the base
    // class.
    void OnChanged(UI_ControlChangedMessage* m) override { last = 100 + m->GetValue(); }
};

TEST(MessageFunctionAdapter, ABoundMemberIsCalledVirtually) {
    DerivedHandler handler;
    boost::function<void(MessageT<UI_Node>*)> f =
        moxui::ui::MessageFunctionAdapter<UI_ControlChangedMessage>(boost::bind(
            &Handler::OnChanged, static_cast<Handler*>(&handler), boost::placeholders::_1));
    UI_ControlChangedMessage changed(nullptr, 3);
    f(&changed);
    EXPECT_EQ(handler.last, 103);
}

class ScrollFixture : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        scroll = Place(new UI_ScrollView, {10, 10, 100, 50});
        // The row is held here as well as by the content view, so a test can still look at it
        // after the content view has been replaced.
        row = new UI_TextButton;
        row->SetID("Row");
        row->UI_SetLocalRectF({0, 180, 100, 19});
        scroll->GetContentView()->AddChild(row);
        scroll->SetContentSize({100, 400});
    }
    boost::intrusive_ptr<UI_ScrollView> scroll;
    boost::intrusive_ptr<UI_TextButton> row;
};

TEST_F(ScrollFixture, ContentFillsTheViewAndOffsetStaysInRange) {
    EXPECT_EQ(scroll->GetContentView()->UI_GetLocalRectF(true), (RectF{0, 0, 100, 400}));
    // The largest offset is the content height less the view height, 400 - 50 = 350. Scrolling
    // moves the content view up by the offset, hence its top of -350.
    scroll->SetScrollOffset({0, 1000});
    EXPECT_EQ(scroll->GetScrollOffset(), (PointF{0, 350}));
    EXPECT_EQ(scroll->GetContentView()->UI_GetLocalRectF(true), (RectF{0, -350, 100, 400}));
    scroll->SetScrollOffset({-5, -5});
    EXPECT_EQ(scroll->GetScrollOffset(), (PointF{0, 0}));
    // A content size of nothing does not make the content view vanish: it is kept at least as
    // large as the scroll view, 100 x 50.
    scroll->SetContentSize({});
    EXPECT_EQ(scroll->GetContentView()->UI_GetLocalRectF(true), (RectF{0, 0, 100, 50}));
}

TEST_F(ScrollFixture, WheelScrollsAndHiddenContentIsNotClickable) {
    int clicks = 0;
    row->SetAction([&] { ++clicks; });
    // The row sits at 180 in the content, below the visible 50: not reachable by a click.
    EXPECT_THROW(driver.ClickNode("Row"), moxcore::utility::Error);
    // Turned towards the user: content moves up, three lines a notch.
    EXPECT_TRUE(driver.Wheel({50, 30}, -3.0f));
    EXPECT_EQ(scroll->GetScrollOffset(), (PointF{0, 3 * 3 * UI_ScrollView::kDefaultLineStep}));
    // At offset 171 the row shows from 9 to 28 within the visible 50, so asking for it must not
    // scroll any further.
    scroll->ScrollRectIntoView(row->UI_GetLocalRectF(true));
    EXPECT_EQ(scroll->GetScrollOffset(), (PointF{0, 171})) << "the row shows already";
    driver.ClickNode("Row");
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollFixture, ShrinkingTheViewKeepsTheOffsetValid) {
    scroll->SetScrollOffset({0, 350});
    // With 200 units visible the limit drops from 350 to 400 - 200 = 200, and the stored offset
    // has to follow at once.
    scroll->UI_SetLocalRectF({10, 10, 100, 200});
    EXPECT_EQ(scroll->GetScrollOffset(), (PointF{0, 200}));
    scroll->SetContentView(nullptr);  // an empty content view comes back
    ASSERT_TRUE(scroll->GetContentView());
    EXPECT_EQ(scroll->GetChildren().size(), 1u);
    // The old content view is gone, and the row it contained must not keep a pointer to it as its
    // parent.
    EXPECT_EQ(row->GetParent(), nullptr);
}

}  // namespace

namespace {

// The scroll view of ScrollFixture at (10, 10, 100, 50) over 400 units of content: its bar's
// track runs from 2 to 48, the thumb is 20 long, so it travels 26 for an offset of 350.
class ScrollBarTest : public ScrollFixture {
protected:
    void SetUp() override {
        ScrollFixture::SetUp();
        // The window asks this function for the time, so time stands still until a test calls
        // Wait.
        window->UI_SetClock([this] { return now; });
    }
    UI_ScrollView::ScrollBar Bar() const {
        const auto bar = scroll->VerticalBar();
        // A missing bar is recorded as a failure and an empty one returned, because ASSERT cannot
        // be used in a function with a return value.
        EXPECT_TRUE(bar.has_value());
        return bar.value_or(UI_ScrollView::ScrollBar{});
    }
    // A point of the scroll view in window coordinates.
    static PointF InWindow(PointF local) { return {local.x + 10, local.y + 10}; }
    static PointF Centre(const RectF& r) { return {r.left + r.width / 2, r.top + r.height / 2}; }
    // The clock moves first, then the timers that have become due are run by hand.
    void Wait(std::chrono::milliseconds time) {
        now += time;
        window->UI_RunDueTimers();
    }

    moxui::ui::TimerQueue::Clock::time_point now{};
};

TEST_F(ScrollBarTest, DraggingTheThumbScrollsInProportionAndSelectsNothing) {
    int clicks = 0;
    row->SetAction([&] { ++clicks; });
    const UI_ScrollView::ScrollBar bar = Bar();
    EXPECT_EQ(bar.thumb.height, 20.0f);
    EXPECT_EQ(bar.track.height, 46.0f);
    const PointF grab = InWindow(Centre(bar.thumb));
    driver.MouseDown(grab);
    struct Step {
        float by;
        float offset;
    } steps[] = {{13, 175}, {26, 350}, {100, 350}, {-100, 0}, {6.5f, 87.5f}};
    for (const Step& step : steps) {
        driver.MouseMove({grab.x, grab.y + step.by}, true);
        EXPECT_FLOAT_EQ(scroll->GetScrollOffset().y, step.offset) << "moved by " << step.by;
    }
    driver.MouseUp({grab.x, grab.y + 6.5f});
    driver.MouseMove({grab.x, grab.y + 20}, false);  // no button held: no drag
    EXPECT_FLOAT_EQ(scroll->GetScrollOffset().y, 87.5f);
    // The thumb follows: it is where it was dragged to.
    EXPECT_FLOAT_EQ(Bar().thumb.top, bar.thumb.top + 6.5f);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollBarTest, APressOnTheTrackPagesAndRepeatsWhileHeldUntilTheThumbIsThere) {
    const float page = 50 - UI_ScrollView::kDefaultLineStep;  // one line stays in view
    // Near the bottom of the track, which ends at 48, and below the thumb, which starts out from 2
    // to 22.
    const PointF low = InWindow({94, 46});
    driver.MouseDown(low);
    EXPECT_FLOAT_EQ(scroll->GetScrollOffset().y, page);
    Wait(std::chrono::milliseconds(300));
    EXPECT_FLOAT_EQ(scroll->GetScrollOffset().y, page) << "the repeat waits a moment first";
    // This brings the held time to 350 ms, after which exactly one more page has gone by: 2 * 31 =
    // 62.
    Wait(std::chrono::milliseconds(50));
    EXPECT_FLOAT_EQ(scroll->GetScrollOffset().y, 2 * page);
    for (int i = 0; i < 20; ++i) {
        Wait(std::chrono::milliseconds(50));
    }
    // It stopped with the thumb under the pointer, short of the end.
    EXPECT_TRUE(Bar().thumb.Contains({94, 46}));
    EXPECT_FALSE(window->UI_GetTimers().NextDeadline().has_value()) << "nothing left to repeat";
    driver.MouseUp(low);

    // Released before the repeat: one page only. Above the thumb pages back.
    scroll->SetScrollOffset({0, 300});
    // At offset 300 the thumb begins near 24, so a press at 4 is above it and pages back to 269.
    // The release comes before the long wait, which would otherwise run many repeats.
    const PointF high = InWindow({94, 4});
    driver.MouseDown(high);
    driver.MouseUp(high);
    Wait(std::chrono::seconds(5));
    EXPECT_FLOAT_EQ(scroll->GetScrollOffset().y, 300 - page);
}

TEST_F(ScrollBarTest, TheBarsStripIsTheScrollViewsAndTheContentIsClippedBesideIt) {
    int clicks = 0;
    row->SetAction([&] { ++clicks; });
    scroll->SetScrollOffset({0, 170});  // the row shows, from 10 to 29, under the bar too
    const RectF clip = scroll->ContentClipRect();
    // One unit of frame is left out on each side, which makes the height 48; on the right the
    // content ends two units before the track.
    EXPECT_EQ(clip, (RectF{1, 1, Bar().track.left - 2 - 1, 48}));
    // The track itself, the outer edge beside it and the narrow gap before it: none of them may
    // let the row underneath receive the mouse.
    for (const PointF local : {PointF{94, 20}, PointF{99.5f, 20}, PointF{88.5f, 20}}) {
        EXPECT_EQ(window->UI_HitTest(InWindow(local)), scroll.get()) << local.x;
    }
    driver.Click(InWindow({94, 20}));  // on the track below the thumb: pages, clicks no row
    EXPECT_EQ(clicks, 0);
    // Set again so that the row covers 20 whatever the click on the bar did to the offset.
    scroll->SetScrollOffset({0, 170});
    driver.Click(InWindow({40, 20}));
    EXPECT_EQ(clicks, 1);
    // Content that fits shows no bar: all but the frame is the content's.
    scroll->SetContentSize({100, 50});
    EXPECT_FALSE(scroll->VerticalBar());
    EXPECT_EQ(scroll->ContentClipRect(), (RectF{1, 1, 98, 48}));
}

TEST_F(ScrollBarTest, TheWheelScrollsLinesShiftSidewaysAndPreciseDeltasInProportion) {
    scroll->SetLineStep(18);  // a tree's rows
    struct Case {
        PointF content;
        float delta;
        float deltaX;
        bool shift;
        // A notch is three lines of 18, so -1 gives 54 and -0.25 gives 13.5; a sideways -2 gives
        // 108. Content 100 wide has no sideways range in a view 100 wide, which is why Shift
        // changes nothing there.
        PointF offset;
    } cases[] = {
        {{100, 400}, -1, 0, false, {0, 54}},         // one notch: three lines
        {{100, 400}, -0.25f, 0, false, {0, 13.5f}},  // a trackpad's quarter notch
        {{100, 400}, 1, 0, false, {0, 0}},           // towards the start, stopped there
        {{300, 400}, -1, 0, true, {54, 0}},          // Shift: sideways where wider
        {{100, 400}, -1, 0, true, {0, 54}},          // not wider: Shift does not matter
        {{300, 400}, 0, -2, false, {108, 0}},        // a sideways wheel
    };
    for (const Case& c : cases) {
        scroll->SetContentSize(c.content);
        // Back to the start, so each row is independent of the one before.
        scroll->SetScrollOffset({0, 0});
        moxui::ui::MouseEvent wheel;
        wheel.where = {40, 30};
        wheel.wheelDelta = c.delta;
        wheel.wheelDeltaX = c.deltaX;
        wheel.modifiers = moxui::ui::Modifiers(c.shift ? moxui::ui::kModShift : 0);
        window->UI_DispatchMouseWheel(wheel);
        EXPECT_EQ(scroll->GetScrollOffset(), c.offset)
            << "row " << (&c - cases) << ": " << scroll->GetScrollOffset().x << ","
            << scroll->GetScrollOffset().y;
    }
}

}  // namespace
