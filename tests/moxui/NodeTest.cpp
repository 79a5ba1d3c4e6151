/*
 * Drives node trees and windows with small scenes and compares what the nodes recorded with what
 * should have reached them. The probes of a test write into one shared log, so a single vector
 * shows which node was called, in what order and in whose coordinates. Tree, geometry and hit
 * tests call the nodes directly. Event tests put the nodes under an OS_Window and send input by
 * its dispatch methods or a HeadlessDriver, which brings in pending layout, bubbling and focus.
 * The log is borrowed by pointer, so each test declares it before the nodes that write to it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "moxcore/utility/Error.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/ui/OS_Window.h"
#include "moxui/ui/UI_Node.h"

namespace {

using moxcore::geom::PointF;
using moxcore::geom::RectF;
using moxui::ui::KeyEvent;
using moxui::ui::MouseEvent;
using moxui::ui::OS_Window;
using moxui::ui::UI_Node;

// A node that records what reaches it and handles what it is told to.
class Probe : public UI_Node {
public:
    // The log is not owned and has to outlive the probe. `handles` is the answer given to every
    // mouse and key event, so it decides whether an event stops here or goes on to the parent.
    Probe(std::string name, std::vector<std::string>* log, bool handles = false,
          bool wantsFocus = false)
        : handles(handles), name(std::move(name)), log(log), wantsFocus(wantsFocus) {
        // The parameter has already been moved from, so the id must be read from the member.
        SetID(this->name);
    }
    // Lets a test see the moment of destruction without touching the dead node; the flag pointed
    // to must therefore outlive the probe.
    ~Probe() override {
        if (destroyed != nullptr) {
            *destroyed = true;
        }
    }

    // The point is logged as it arrives, already converted to this node's coordinates by the
    // sender, so the log also checks the conversion.
    bool UI_MouseDown(const MouseEvent& e) override { return Record("down", e.where); }
    bool UI_MouseUp(const MouseEvent& e) override { return Record("up", e.where); }
    bool UI_MouseWheel(const MouseEvent& e) override { return Record("wheel", e.where); }
    bool UI_KeyDown(const KeyEvent&) override {
        log->push_back(name + ":key");
        return handles;
    }
    bool UI_WantsFocus() const override { return wantsFocus; }
    void UI_FocusChanged(bool has) override { log->push_back(name + (has ? ":focus" : ":blur")); }

    // Counts real changes only. A probe from MakeProbe with a rectangle other than the initial one
    // starts at 1, not 0.
    int rectChanges = 0;
    bool* destroyed = nullptr;
    bool handles;
    // Run by the deferred layout, after it is logged.
    std::function<void()> onLayout;

protected:
    void UI_LocalRectChanged() override { ++rectChanges; }
    // Logs before running the hook, so whatever the hook sets off comes later in the log than this
    // node's own entry.
    void UI_LayoutPending() override {
        log->push_back(name + ":layout");
        if (onLayout) {
            onLayout();
        }
    }

private:
    // Builds entries such as "leaf:down@5,10". The cast drops fractions, so scenes need whole
    // coordinates for an exact comparison.
    bool Record(const char* what, PointF where) {
        log->push_back(name + ":" + what + "@" + std::to_string(static_cast<int>(where.x)) + "," +
                       std::to_string(static_cast<int>(where.y)));
        return handles;
    }

    std::string name;
    std::vector<std::string>* log;
    bool wantsFocus;
};

// The returned pointer holds the only reference until the probe is added to a parent, so dropping
// it early destroys the node.
boost::intrusive_ptr<Probe> MakeProbe(const std::string& name, RectF rect,
                                      std::vector<std::string>* log, bool handles = false,
                                      bool wantsFocus = false) {
    boost::intrusive_ptr<Probe> p(new Probe(name, log, handles, wantsFocus));
    p->UI_SetLocalRectF(rect);
    return p;
}

// Two nodes share the id "twin": one is a child of `a`, the other a later sibling of `a`. A
// breadth-first search would return the sibling, so the result tells the two orders apart.
TEST(UI_NodeTree, GetNodeForIDSearchesDepthFirstAndFindsNothingForEmptyOrAbsentIds) {
    std::vector<std::string> log;
    auto root = MakeProbe("root", {0, 0, 100, 100}, &log);
    auto a = MakeProbe("a", {0, 0, 10, 10}, &log);
    auto deep = MakeProbe("twin", {0, 0, 5, 5}, &log);
    auto twin = MakeProbe("twin", {20, 0, 10, 10}, &log);
    a->AddChild(deep);
    root->AddChild(a);
    root->AddChild(twin);

    EXPECT_EQ(root->GetNodeForID("twin").get(), deep.get());  // a's subtree before a's sibling
    const UI_Node& constRoot = *root;
    const UI_Node::ConstPtr constFound = constRoot.GetNodeForID("twin");
    EXPECT_EQ(constFound.get(), deep.get()) << "a const tree searches the same way";
    EXPECT_EQ(constFound->GetRefCount(), 3) << "root's a, the test's deep, and this reference";
    EXPECT_EQ(root->GetNodeForID("root").get(), root.get());
    EXPECT_EQ(a->GetNodeForID("root"), nullptr);  // only downwards
    EXPECT_EQ(root->GetNodeForID("missing"), nullptr);
    UI_Node::Ptr unnamed(new UI_Node);
    root->AddChild(unnamed);
    // The unnamed node has an empty id too, yet looking up an empty id must not match it.
    EXPECT_EQ(root->GetNodeForID(""), nullptr);
}

// Follows one reference count: 1 for the test, 2 once the parent holds the child, 3 during the
// lookup, and 1 again when the block has released both `found` and the parent.
TEST(UI_NodeTree, ParentOwnsChildrenAndClearsBackPointers) {
    std::vector<std::string> log;
    bool childGone = false;
    boost::intrusive_ptr<Probe> child = MakeProbe("child", {}, &log);
    child->destroyed = &childGone;
    Probe* raw = child.get();
    {
        auto parent = MakeProbe("parent", {}, &log);
        parent->AddChild(child);
        EXPECT_EQ(raw->GetRefCount(), 2);
        EXPECT_EQ(raw->GetParent(), parent.get());
        UI_Node::Ptr found = parent->GetNodeForID("child");
        EXPECT_EQ(raw->GetRefCount(), 3);  // a lookup holds its own reference
    }
    // The parent is gone while the child is still held: no dangling back-pointer.
    EXPECT_FALSE(childGone);
    // Reading through `raw` is valid here only because `child` still holds the node.
    EXPECT_EQ(raw->GetParent(), nullptr);
    EXPECT_EQ(raw->GetRefCount(), 1);
    child.reset();
    EXPECT_TRUE(childGone);
}

// At the end of the block the locals go in reverse order: middle, leaf, then root. The first two
// are still held by their parents, so it is root's release that runs down the chain and frees the
// leaf.
TEST(UI_NodeTree, DroppingTheLastReferenceDestroysTheWholeTree) {
    std::vector<std::string> log;
    bool leafGone = false;
    {
        auto root = MakeProbe("root", {}, &log);
        auto leaf = MakeProbe("leaf", {}, &log);
        leaf->destroyed = &leafGone;
        auto middle = MakeProbe("middle", {}, &log);
        middle->AddChild(leaf);
        root->AddChild(middle);
    }
    EXPECT_TRUE(leafGone);
}

// Adding a node that already has a parent takes it out of the old parent's list, so it is never
// listed twice.
TEST(UI_NodeTree, AddChildMovesANodeBetweenParentsAndRefusesCycles) {
    std::vector<std::string> log;
    auto first = MakeProbe("first", {}, &log);
    auto second = MakeProbe("second", {}, &log);
    auto child = MakeProbe("child", {}, &log);
    first->AddChild(child);
    second->AddChild(child);
    EXPECT_TRUE(first->GetChildren().empty());
    ASSERT_EQ(second->GetChildren().size(), 1u);
    EXPECT_EQ(child->GetParent(), second.get());

    // `second` is the parent of `child`, so this would close a loop of owning references that
    // could not be freed. The refusal must also leave the existing parent link as it was.
    EXPECT_THROW(child->AddChild(second), moxcore::utility::Error);
    EXPECT_THROW(child->AddChild(child), moxcore::utility::Error);
    EXPECT_EQ(child->GetParent(), second.get());

    EXPECT_TRUE(second->RemoveChild(child.get()));
    // The node is no longer a child, which is reported by the return value and not by an error.
    EXPECT_FALSE(second->RemoveChild(child.get()));
    EXPECT_EQ(child->GetParent(), nullptr);
}

// With true the rectangle is placed in the parent; with false it has the same size but starts at
// 0,0, the node's own coordinates.
TEST(UI_NodeGeometry, LocalRectFlagAndChangeNotification) {
    std::vector<std::string> log;
    auto node = MakeProbe("n", {5, 6, 70, 80}, &log);
    // This one call comes from MakeProbe setting the rectangle.
    EXPECT_EQ(node->rectChanges, 1);
    EXPECT_EQ(node->UI_GetLocalRectF(true), (RectF{5, 6, 70, 80}));
    EXPECT_EQ(node->UI_GetLocalRectF(false), (RectF{0, 0, 70, 80}));
    node->UI_SetLocalRectF({5, 6, 70, 80});
    EXPECT_EQ(node->rectChanges, 1);  // unchanged: no call
    node->UI_SetLocalRectF({5, 7, 70, 80});
    EXPECT_EQ(node->rectChanges, 2);
}

// Each parent's offset is added on the way up: x is 1 + 5 + 10 = 16 and y is 2 + 7 + 20 = 29. The
// window's own place on the screen, 300,200, must not be added.
TEST(UI_NodeGeometry, PointsConvertThroughEveryParentToTheWindow) {
    std::vector<std::string> log;
    boost::intrusive_ptr<OS_Window> window(new OS_Window);
    window->UI_SetGlobalStructureRect({300, 200, 500, 400});
    auto outer = MakeProbe("outer", {10, 20, 200, 200}, &log);
    auto inner = MakeProbe("inner", {5, 7, 50, 50}, &log);
    outer->AddChild(inner);
    window->AddChild(outer);

    EXPECT_EQ(inner->ConvertToWindow({1, 2}), (PointF{16, 29}));
    EXPECT_EQ(inner->ConvertFromWindow({16, 29}), (PointF{1, 2}));
    EXPECT_EQ(inner->UI_GetWindowRectF(), (RectF{15, 27, 50, 50}));
    EXPECT_EQ(inner->GetWindow(), window.get());
    // A window's local rectangle starts at 0,0 wherever the window stands on the screen.
    EXPECT_EQ(window->UI_GetLocalRectF(true), (RectF{0, 0, 500, 400}));
}

// One point in the root's coordinates and the id it should hit; the name becomes part of the
// test's name, so it must be unique and free of spaces.
struct HitCase {
    const char* name;
    PointF point;
    const char* expected;  // id of the node hit, "" for none
};

class UI_NodeHitTest : public ::testing::TestWithParam<HitCase> {};

// Later children lie in front of earlier ones, so `front` covers `back` where they overlap. Hidden
// and disabled nodes drop out with their whole subtree, and the point then falls through to the
// root.
TEST_P(UI_NodeHitTest, FindsTheDeepestReachableNodeFrontMostFirst) {
    std::vector<std::string> log;
    auto root = MakeProbe("root", {0, 0, 100, 100}, &log);
    auto back = MakeProbe("back", {10, 10, 50, 50}, &log);
    auto front = MakeProbe("front", {30, 30, 50, 50}, &log);
    auto hidden = MakeProbe("hidden", {0, 80, 20, 20}, &log);
    auto disabled = MakeProbe("disabled", {80, 0, 20, 20}, &log);
    auto inner = MakeProbe("inner", {0, 0, 10, 10}, &log);
    // In root coordinates this covers 55 to 85 on both axes while `back` ends at 60. The point
    // 82,82 is thus inside this node but outside its parent, and past `front`, which ends at 80.
    auto overhang = MakeProbe("overhang", {45, 45, 30, 30}, &log);  // partly outside `back`
    auto underDisabled = MakeProbe("underDisabled", {0, 0, 20, 20}, &log);
    back->AddChild(inner);
    back->AddChild(overhang);
    disabled->AddChild(underDisabled);
    root->AddChild(back);
    root->AddChild(front);
    root->AddChild(hidden);
    root->AddChild(disabled);
    hidden->UI_Hide(true);
    disabled->UI_SetDisabled(true);

    UI_Node* hit = root->UI_HitTest(GetParam().point);
    EXPECT_EQ(hit == nullptr ? std::string() : hit->GetID(), GetParam().expected);
}

// Right and bottom edges lie outside a node: 20,20 is just past `inner`, which covers 10 to 20 in
// the root, and x = 100 misses a root 100 wide. At 40,40 both `back` and `front` contain the
// point, and the one added later wins.
INSTANTIATE_TEST_SUITE_P(Cases, UI_NodeHitTest,
                         ::testing::Values(HitCase{"child", {12, 12}, "inner"},
                                           HitCase{"backOnly", {20, 20}, "back"},
                                           HitCase{"overlapGoesToFront", {40, 40}, "front"},
                                           HitCase{"hiddenSkipped", {5, 90}, "root"},
                                           HitCase{"disabledSubtreeSkipped", {85, 5}, "root"},
                                           HitCase{"clippedToParent", {82, 82}, "root"},
                                           HitCase{"outside", {100, 50}, ""},
                                           HitCase{"negative", {-1, 5}, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// `deep` is marked before `top` but laid out after it, so the tree decides the order and not the
// marking. `left` and `right` were not marked and stay out of the log, even though `left` lies on
// the way to `deep`.
TEST(UI_NodeLayout, MarkedNodesAreLaidOutOnceParentsFirst) {
    std::vector<std::string> log;
    auto top = MakeProbe("top", {0, 0, 100, 100}, &log);
    auto left = MakeProbe("left", {0, 0, 50, 50}, &log);
    auto right = MakeProbe("right", {50, 0, 50, 50}, &log);
    auto deep = MakeProbe("deep", {0, 0, 10, 10}, &log);
    top->AddChild(left);
    top->AddChild(right);
    left->AddChild(deep);
    deep->UI_SetNeedsLayout();
    deep->UI_SetNeedsLayout();  // twice before a pass: still once
    top->UI_SetNeedsLayout();
    EXPECT_TRUE(deep->UI_NeedsLayout());
    EXPECT_FALSE(right->UI_NeedsLayout());
    top->UI_LayoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"top:layout", "deep:layout"}));
    EXPECT_FALSE(deep->UI_NeedsLayout());
    top->UI_LayoutIfNeeded();
    EXPECT_EQ(log.size(), 2u) << "nothing is pending any more";
}

// The mark is kept while the panel has no window, and the window's first pass cannot reach it.
// Joining must make the window aware of the pending mark below the panel; the unmarked panel
// itself is not laid out.
TEST(UI_NodeLayout, ANodeMarkedOutsideTheWindowIsLaidOutOnceItJoins) {
    std::vector<std::string> log;
    boost::intrusive_ptr<OS_Window> window(new OS_Window);
    auto panel = MakeProbe("panel", {0, 0, 100, 100}, &log);
    auto leaf = MakeProbe("leaf", {0, 0, 10, 10}, &log);
    panel->AddChild(leaf);
    leaf->UI_SetNeedsLayout();
    window->UI_LayoutIfNeeded();
    EXPECT_TRUE(log.empty());
    window->AddChild(panel);
    window->UI_LayoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:layout"}));
}

// `second` marks `first`, which the pass has already gone by, and that mark must not get lost. Two
// passes are run, and the log would be the same whether `first` gets its turn in the first or the
// second.
TEST(UI_NodeLayout, ALayoutThatMarksAnotherNodeLeavesNothingBehind) {
    std::vector<std::string> log;
    boost::intrusive_ptr<OS_Window> window(new OS_Window);
    auto first = MakeProbe("first", {0, 0, 10, 10}, &log);
    auto second = MakeProbe("second", {10, 0, 10, 10}, &log);
    window->AddChild(first);
    window->AddChild(second);
    second->onLayout = [&] { first->UI_SetNeedsLayout(); };  // one already passed
    // Takes the hook away so that another layout of `second` could not mark `first` again.
    first->onLayout = [&] { second->onLayout = nullptr; };
    second->UI_SetNeedsLayout();
    window->UI_LayoutIfNeeded();
    window->UI_LayoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"second:layout", "first:layout"}));
    EXPECT_FALSE(first->UI_NeedsLayout());
}

// The button starts at 0 to 20, so a hit test on the old layout would miss it at 110,110. Once the
// panel's layout has moved it to 100,100, the click arrives as 10,10. Layout is logged once, since
// nothing is pending by the mouse up.
TEST(OS_WindowEvents, PendingLayoutIsAppliedBeforeAnEventIsRouted) {
    std::vector<std::string> log;
    boost::intrusive_ptr<OS_Window> window(new OS_Window);
    window->UI_SetGlobalStructureRect({0, 0, 200, 200});
    auto panel = MakeProbe("panel", {0, 0, 200, 200}, &log);
    auto button = MakeProbe("button", {0, 0, 20, 20}, &log, /*handles=*/true);
    panel->AddChild(button);
    window->AddChild(panel);
    // The panel defers where its button goes: a click where the button will be must reach it.
    panel->onLayout = [&] { button->UI_SetLocalRectF({100, 100, 20, 20}); };
    panel->UI_SetNeedsLayout();
    moxui::backend::HeadlessDriver driver(*window);
    EXPECT_TRUE(driver.Click({110, 110}));
    EXPECT_EQ(log,
              (std::vector<std::string>{"panel:layout", "button:down@10,10", "button:up@10,10"}));
}

// The window point 35,40 is 25,30 in the panel (minus 10,10) and 5,10 in the leaf (minus another
// 20,20). The leaf gets no mouse up because it declined the down.
TEST(OS_WindowEvents, MouseDownGoesToDeepestNodeInItsCoordinatesAndBubbles) {
    std::vector<std::string> log;
    boost::intrusive_ptr<OS_Window> window(new OS_Window);
    window->UI_SetGlobalStructureRect({0, 0, 200, 200});
    auto panel = MakeProbe("panel", {10, 10, 100, 100}, &log, /*handles=*/true);
    auto leaf = MakeProbe("leaf", {20, 20, 30, 30}, &log, /*handles=*/false);
    panel->AddChild(leaf);
    window->AddChild(panel);

    moxui::backend::HeadlessDriver driver(*window);
    EXPECT_TRUE(driver.Click({35, 40}));
    // The leaf sees its own coordinates, declines, the panel takes the down and so the up.
    EXPECT_EQ(log,
              (std::vector<std::string>{"leaf:down@5,10", "panel:down@25,30", "panel:up@25,30"}));
}

// Click takes a single point, so the two halves are dispatched by hand. The up at 150,150 is far
// outside the button, and still arrives in the button's coordinates as 140,140.
TEST(OS_WindowEvents, MouseUpGoesToTheNodeThatTookTheDownWhereverItHappens) {
    std::vector<std::string> log;
    boost::intrusive_ptr<OS_Window> window(new OS_Window);
    window->UI_SetGlobalStructureRect({0, 0, 200, 200});
    auto button = MakeProbe("button", {10, 10, 20, 20}, &log, true);
    window->AddChild(button);
    MouseEvent e;
    e.where = {15, 15};
    window->UI_DispatchMouseDown(e);
    e.where = {150, 150};
    window->UI_DispatchMouseUp(e);
    EXPECT_EQ(log, (std::vector<std::string>{"button:down@5,5", "button:up@140,140"}));
}

// The field wants focus but handles no events, so a click focuses it even though it declines the
// mouse down, and each key goes on to the panel.
TEST(OS_WindowEvents, KeysGoToTheFocusedNodeThenUpItsParents) {
    std::vector<std::string> log;
    boost::intrusive_ptr<OS_Window> window(new OS_Window);
    window->UI_SetGlobalStructureRect({0, 0, 200, 200});
    auto panel = MakeProbe("panel", {0, 0, 100, 100}, &log, true);
    auto field = MakeProbe("field", {10, 10, 20, 20}, &log, false, /*wantsFocus=*/true);
    panel->AddChild(field);
    window->AddChild(panel);
    moxui::backend::HeadlessDriver driver(*window);

    driver.Click({15, 15});  // a click gives focus to the node that wants it
    EXPECT_EQ(window->UI_GetFocus(), field.get());
    // The click and the focus change have left entries of their own.
    log.clear();
    EXPECT_TRUE(driver.Key(moxui::ui::Key::kTab));
    EXPECT_EQ(log, (std::vector<std::string>{"field:key", "panel:key"}));
}

// Focus has to go when an ancestor is hidden or removed, not only when the focused node itself is.
// Otherwise the window would send keys to a node that cannot be seen, or to one already destroyed.
TEST(OS_WindowEvents, RemovingOrHidingTheFocusedNodeClearsFocus) {
    std::vector<std::string> log;
    boost::intrusive_ptr<OS_Window> window(new OS_Window);
    window->UI_SetGlobalStructureRect({0, 0, 200, 200});
    auto panel = MakeProbe("panel", {0, 0, 100, 100}, &log);
    auto field = MakeProbe("field", {10, 10, 20, 20}, &log, false, true);
    panel->AddChild(field);
    window->AddChild(panel);

    window->UI_SetFocus(field.get());
    panel->UI_Hide(true);
    EXPECT_EQ(window->UI_GetFocus(), nullptr);

    panel->UI_Hide(false);
    window->UI_SetFocus(field.get());
    bool gone = false;
    field->destroyed = &gone;
    field.reset();
    // After field.reset() only the panel holds the field, and after this call only the test holds
    // the panel. The reset below therefore destroys both, and the window must keep no pointer to
    // the field.
    window->RemoveChild(panel.get());
    panel.reset();
    EXPECT_TRUE(gone);
    EXPECT_EQ(window->UI_GetFocus(), nullptr);
    EXPECT_FALSE(moxui::backend::HeadlessDriver(*window).Key(moxui::ui::Key::kTab));
}

// Both nodes ask for focus, so the refusal comes from where they stand: the first has no window,
// the second is in one but disabled.
TEST(OS_WindowEvents, FocusRefusesNodesOutsideTheWindowOrUnreachable) {
    std::vector<std::string> log;
    boost::intrusive_ptr<OS_Window> window(new OS_Window);
    auto stray = MakeProbe("stray", {}, &log, false, true);
    window->UI_SetFocus(stray.get());
    EXPECT_EQ(window->UI_GetFocus(), nullptr);
    auto disabled = MakeProbe("disabled", {}, &log, false, true);
    window->AddChild(disabled);
    disabled->UI_SetDisabled(true);
    window->UI_SetFocus(disabled.get());
    EXPECT_EQ(window->UI_GetFocus(), nullptr);
}

// Position and size are told apart: a move changes only the position and reports nothing. Setting
// the local rectangle resizes the window and keeps its place at 60,80, which gives the second
// report.
TEST(OS_WindowGeometry, StructureRectSizeIsTheLocalRectAndCallsSizeChangedOnlyOnResize) {
    class CountingWindow : public OS_Window {
    public:
        std::vector<RectF> sizes;

    protected:
        void UI_SizeChanged(const moxcore::geom::RectT<float>& r) override { sizes.push_back(r); }
    };
    boost::intrusive_ptr<CountingWindow> window(new CountingWindow);
    window->UI_SetGlobalStructureRect({30, 40, 500, 300});
    window->UI_SetGlobalStructureRect({60, 80, 500, 300});  // a move
    EXPECT_EQ(window->UI_GetGlobalStructureRect(), (moxcore::geom::Rect32{60, 80, 500, 300}));
    ASSERT_EQ(window->sizes.size(), 1u);
    EXPECT_EQ(window->sizes[0], (RectF{0, 0, 500, 300}));
    window->UI_SetLocalRectF({0, 0, 640, 480});
    EXPECT_EQ(window->UI_GetGlobalStructureRect(), (moxcore::geom::Rect32{60, 80, 640, 480}));
    EXPECT_EQ(window->sizes.size(), 2u);
}

// The default follows the object's actual class, so a window gives its own class name and not that
// of its base.
TEST(UI_NodeNames, AdapterNameIsTheClassNameUnlessALayoutGaveOne) {
    UI_Node::Ptr node(new UI_Node);
    EXPECT_EQ(node->GetAdapterName(), "moxui::ui::UI_Node");
    node->SetAdapterName("vell::MOXPlatformView");
    EXPECT_EQ(node->GetAdapterName(), "vell::MOXPlatformView");
    boost::intrusive_ptr<OS_Window> window(new OS_Window);
    EXPECT_EQ(window->GetAdapterName(), "moxui::ui::OS_Window");
}

}  // namespace
