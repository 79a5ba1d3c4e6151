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
    std::vector<std::pair<UI_Node*, std::int32_t>> messages;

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
    e.where = {30, 35};
    window->UI_DispatchMouseDown(e);
    EXPECT_TRUE(button->GetDownState());
    e.where = {250, 150};
    window->UI_DispatchMouseUp(e);
    EXPECT_FALSE(button->GetDownState());
    EXPECT_EQ(clicks, 1);

    button->UI_SetDisabled(true);
    EXPECT_FALSE(driver.Click({30, 35}));
    EXPECT_FALSE(button->Press());
    EXPECT_THROW(driver.ClickNode("Button"), moxcore::utility::Error);
    EXPECT_EQ(clicks, 1);

    button->UI_SetDisabled(false);
    button->UI_Hide(true);
    EXPECT_THROW(driver.ClickNode("Button"), moxcore::utility::Error);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlFixture, ClickNodeRefusesANodeCoveredByAnother) {
    auto under = Place(new UI_TextButton, {20, 30, 80, 19});
    under->SetID("Under");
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
    ASSERT_EQ(window->GetChildren().size(), 2u);
    auto* menu = dynamic_cast<moxui::controls::UI_PopupMenu*>(window->GetChildren().back().get());
    ASSERT_NE(menu, nullptr);
    // Under the popup, and wider than it: "Kinemo (*.kinemoproj)" is shown whole.
    const RectF first = menu->GetItemRect(0);
    EXPECT_EQ((RectF{first.left, first.top, 100, first.height}), (RectF{20, 49, 100, 19}));
    EXPECT_GT(first.width, 100.0f);
    const RectF second = menu->GetItemRect(2);
    driver.Click({second.left + 5, second.top + 5});

    EXPECT_EQ(window->GetChildren().size(), 1u);  // the menu closed
    EXPECT_EQ(popup->GetValue(), 2);
    ASSERT_EQ(spy.messages.size(), 1u);
    EXPECT_EQ(spy.messages[0].first, popup.get());
    EXPECT_EQ(spy.messages[0].second, 2);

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
    driver.Click({290, 190});
    EXPECT_EQ(window->GetChildren().size(), 1u);
    driver.ClickNode("P");
    driver.Key(moxui::ui::Key::kEscape);
    EXPECT_EQ(window->GetChildren().size(), 1u);
    EXPECT_EQ(window->UI_GetFocus(), nullptr);
    // Picking the entry already selected is no change.
    driver.PickPopupEntry("P", 0);
    EXPECT_TRUE(spy.messages.empty());
    EXPECT_EQ(popup->GetValue(), 0);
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
    auto openMenu = [&]() -> moxui::controls::UI_PopupMenu* {
        window->UI_SetFocus(popup.get());
        driver.Key(Key::kSpace);
        return dynamic_cast<moxui::controls::UI_PopupMenu*>(window->GetChildren().back().get());
    };

    auto* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetHighlighted(), 1u);  // starts at the value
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
    driver.Key(Key::kDown);
    driver.Key(Key::kEscape);  // closes without a change
    EXPECT_EQ(window->GetChildren().size(), 1u);
    EXPECT_EQ(popup->GetValue(), 0);
    EXPECT_EQ(spy.messages.size(), 1u);
}

TEST_F(ControlFixture, PopupMenuNearTheBottomMovesUpIntoTheWindow) {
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
    EXPECT_EQ(popup->GetValue(), -1);
    popup->AddItem(u"a");
    popup->AddItem(u"b");
    ChangeSpy spy;
    popup->NotifyWhenChanged(spy.Callback());
    popup->SetValue(1);
    EXPECT_EQ(popup->GetValue(), 1);
    EXPECT_TRUE(spy.messages.empty());
    EXPECT_THROW(popup->SetValue(2), moxcore::utility::Error);
    EXPECT_THROW(popup->SetValue(-2), moxcore::utility::Error);
    EXPECT_THROW(popup->PickItem(-1), moxcore::utility::Error);
    EXPECT_EQ(popup->GetValue(), 1);

    popup->SetAlwaysNotify(true);
    popup->SetValue(0);
    popup->PickItem(0);  // the same entry again notifies too
    ASSERT_EQ(spy.messages.size(), 2u);
    EXPECT_EQ(spy.messages[1].second, 0);

    popup->ClearItems();
    EXPECT_EQ(popup->GetValue(), -1);
    EXPECT_TRUE(popup->GetItems().empty());
}

TEST(DynamicCastOrThrow, GivesTheObjectOrThrowsTheInvalidTypeConversionError) {
    UI_Node::Ptr button(new UI_TextButton);
    EXPECT_EQ(moxui::utility::DynamicCastOrThrow<moxui::controls::UI_Button>(button), button.get());
    for (UI_Node* wrong : {static_cast<UI_Node*>(nullptr),
                           static_cast<UI_Node*>(new moxui::controls::UI_StaticText)}) {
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
    boost::function<void(MessageT<UI_Node>*)> f =
        moxui::ui::MessageFunctionAdapter<UI_ControlChangedMessage>(
            [&](UI_ControlChangedMessage* m) { seen = m->GetValue(); });
    UI_ControlChangedMessage changed(sender.get(), 7);
    f(&changed);
    EXPECT_EQ(seen, 7);

    MessageT<UI_Node> plain(sender.get());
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
    scroll->SetScrollOffset({0, 1000});
    EXPECT_EQ(scroll->GetScrollOffset(), (PointF{0, 350}));
    EXPECT_EQ(scroll->GetContentView()->UI_GetLocalRectF(true), (RectF{0, -350, 100, 400}));
    scroll->SetScrollOffset({-5, -5});
    EXPECT_EQ(scroll->GetScrollOffset(), (PointF{0, 0}));
    scroll->SetContentSize({});
    EXPECT_EQ(scroll->GetContentView()->UI_GetLocalRectF(true), (RectF{0, 0, 100, 50}));
}

TEST_F(ScrollFixture, WheelScrollsAndHiddenContentIsNotClickable) {
    int clicks = 0;
    row->SetAction([&] { ++clicks; });
    // The row sits at 180 in the content, below the visible 50: not reachable by a click.
    EXPECT_THROW(driver.ClickNode("Row"), moxcore::utility::Error);
    EXPECT_TRUE(driver.Wheel({50, 30}, -10.0f));  // turned towards the user: content moves up
    EXPECT_EQ(scroll->GetScrollOffset(), (PointF{0, 190}));
    scroll->ScrollRectIntoView(row->UI_GetLocalRectF(true));
    EXPECT_EQ(scroll->GetScrollOffset(), (PointF{0, 180}));
    driver.ClickNode("Row");
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollFixture, ShrinkingTheViewKeepsTheOffsetValid) {
    scroll->SetScrollOffset({0, 350});
    scroll->UI_SetLocalRectF({10, 10, 100, 200});
    EXPECT_EQ(scroll->GetScrollOffset(), (PointF{0, 200}));
    scroll->SetContentView(nullptr);  // an empty content view comes back
    ASSERT_TRUE(scroll->GetContentView());
    EXPECT_EQ(scroll->GetChildren().size(), 1u);
    EXPECT_EQ(row->GetParent(), nullptr);
}

}  // namespace
