/*
 * Checks how a UI_SubView places its children when its own size changes, following each child's
 * LayoutBindings. The parameterised suite builds a parent and one child, resizes the parent and
 * compares the child's rectangle with the case's numbers. Later tests cover the bindings' bit
 * form, a parent with layout switched off, a parent that only moves, and a resize passed down two
 * levels. Rectangles are written as left, top, width, height.
 */
#include <gtest/gtest.h>

#include "moxui/ui/LayoutBindings.h"
#include "moxui/ui/UI_SubView.h"

namespace {

using moxcore::geom::RectF;
using moxui::ui::LayoutBindings;
using moxui::ui::UI_SubView;

struct BindingCase {
    const char* name;
    LayoutBindings bindings;
    RectF expected;  // child (10, 20, 30, 40) after its 100 x 100 parent became 150 x 120
    // Where it is after the parent went to 20 x 10 and back to 100 x 100: the stored place,
    // except for centring, which puts the child in the middle.
    RectF restored{10, 20, 30, 40};
};

// Each flag ties one child edge to the parent's right or bottom edge, so that edge moves by as
// much as the parent grows; an edge left false keeps its place. With the parent 50 wider, a bound
// right edge at 40 goes to 90.
LayoutBindings Edges(bool l, bool t, bool r, bool b) {
    LayoutBindings x;
    x.leftToParentRight = l;
    x.topToParentBottom = t;
    x.rightToParentRight = r;
    x.bottomToParentBottom = b;
    return x;
}

// Centring depends on the two sizes, not on the stored place: (150 - 30) / 2 gives 60 and (120 -
// 40) / 2 gives 40.
LayoutBindings Centred(bool h, bool v) {
    LayoutBindings x;
    x.centerHorizontal = h;
    x.centerVertical = v;
    return x;
}

class BindingModes : public ::testing::TestWithParam<BindingCase> {};

TEST_P(BindingModes, ChildFollowsTheParentsResize) {
    boost::intrusive_ptr<UI_SubView> parent(new UI_SubView);
    parent->UI_SetLocalRectF({0, 0, 100, 100});
    boost::intrusive_ptr<UI_SubView> child(new UI_SubView);
    child->UI_SetLocalRectF({10, 20, 30, 40});
    child->SetBindings(GetParam().bindings);
    parent->AddChild(child);

    parent->UI_SetLocalRectF({0, 0, 150, 120});
    EXPECT_EQ(child->UI_GetLocalRectF(true), GetParam().expected);

    // Shrinking back restores the stored place exactly: nothing is clamped on the way.
    parent->UI_SetLocalRectF({0, 0, 20, 10});
    parent->UI_SetLocalRectF({0, 0, 100, 100});
    EXPECT_EQ(child->UI_GetLocalRectF(true), GetParam().restored);
}

// In leftAloneShrinks the left edge moves from 10 to 60 while the right one stays at 40, so the
// width becomes -20 and is kept as a negative number.
INSTANTIATE_TEST_SUITE_P(
    Cases, BindingModes,
    ::testing::Values(
        BindingCase{"none", {}, {10, 20, 30, 40}},
        BindingCase{"rightStretches", Edges(false, false, true, false), {10, 20, 80, 40}},
        BindingCase{"bottomStretches", Edges(false, false, false, true), {10, 20, 30, 60}},
        BindingCase{"rightAndBottomStretch", Edges(false, false, true, true), {10, 20, 80, 60}},
        BindingCase{
            "leftAndRightFollowTheRightEdge", Edges(true, false, true, false), {60, 20, 30, 40}},
        BindingCase{
            "allFourKeepTheCornerDistance", Edges(true, true, true, true), {60, 40, 30, 40}},
        BindingCase{"leftAloneShrinks", Edges(true, false, false, false), {60, 20, -20, 40}},
        BindingCase{"centred", Centred(true, true), {60, 40, 30, 40}, {35, 30, 30, 40}},
        BindingCase{"centredHorizontallyBottomBound",
                    [] {
                        LayoutBindings b = Centred(true, false);
                        // Top and bottom both move by 20, so the child goes from 20 to 40 at an
                        // unchanged height, while its x comes from centring: each axis is settled
                        // by itself.
                        b.topToParentBottom = b.bottomToParentBottom = true;
                        return b;
                    }(),
                    {60, 40, 30, 40},
                    {35, 20, 30, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConstraintBits, EachBitIsOneEdgeAndFifteenIsAllFour) {
    EXPECT_EQ(LayoutBindings::FromConstraints(15), Edges(true, true, true, true));
    EXPECT_EQ(LayoutBindings::FromConstraints(0), LayoutBindings{});
    EXPECT_EQ(LayoutBindings::FromConstraints(1), Edges(true, false, false, false));
    EXPECT_EQ(LayoutBindings::FromConstraints(2), Edges(false, true, false, false));
    EXPECT_EQ(LayoutBindings::FromConstraints(4), Edges(false, false, true, false));
    EXPECT_EQ(LayoutBindings::FromConstraints(8), Edges(false, false, false, true));
    // The round trip over all sixteen combinations shows that no edge is lost or swapped when
    // several bits are set at once.
    for (std::uint32_t bits = 0; bits < 16; ++bits) {
        EXPECT_EQ(LayoutBindings::FromConstraints(bits).ToConstraints(), bits);
    }
    // Bits beyond the four edges mean nothing.
    EXPECT_EQ(LayoutBindings::FromConstraints(0xF0), LayoutBindings{});
}

TEST(SubViewLayout, LayoutChildrenOffLeavesChildrenWhereTheyAre) {
    boost::intrusive_ptr<UI_SubView> parent(new UI_SubView);
    parent->UI_SetLocalRectF({0, 0, 100, 100});
    parent->SetLayoutChildren(false);
    boost::intrusive_ptr<UI_SubView> child(new UI_SubView);
    child->UI_SetLocalRectF({10, 20, 30, 40});
    child->SetBindings(Edges(true, true, true, true));
    parent->AddChild(child);
    // With layout on, the growth of 200 would take this fully bound child to (210, 220).
    parent->UI_SetLocalRectF({0, 0, 300, 300});
    EXPECT_EQ(child->UI_GetLocalRectF(true), (RectF{10, 20, 30, 40}));
}

TEST(SubViewLayout, AMoveWithoutResizeMovesNoChild) {
    boost::intrusive_ptr<UI_SubView> parent(new UI_SubView);
    parent->UI_SetLocalRectF({0, 0, 100, 100});
    boost::intrusive_ptr<UI_SubView> child(new UI_SubView);
    child->UI_SetLocalRectF({10, 20, 30, 40});
    child->SetBindings(Edges(true, true, true, true));
    parent->AddChild(child);
    // Bindings work from the change in size, which is 0 here.
    parent->UI_SetLocalRectF({50, 50, 100, 100});
    EXPECT_EQ(child->UI_GetLocalRectF(true), (RectF{10, 20, 30, 40}));
}

TEST(SubViewLayout, NestedBoundViewsLayOutTheirOwnChildrenInTurn) {
    boost::intrusive_ptr<UI_SubView> root(new UI_SubView);
    root->UI_SetLocalRectF({0, 0, 100, 100});
    boost::intrusive_ptr<UI_SubView> pane(new UI_SubView);
    pane->UI_SetLocalRectF({0, 0, 100, 50});
    pane->SetBindings(Edges(false, false, true, false));  // stretches right
    boost::intrusive_ptr<UI_SubView> corner(new UI_SubView);
    corner->UI_SetLocalRectF({80, 0, 20, 20});
    corner->SetBindings(Edges(true, false, true, false));  // follows the pane's right edge
    pane->AddChild(corner);
    root->AddChild(pane);
    // The root grows by 60, which makes the pane 160 wide; the pane's own growth of 60 then moves
    // the corner from 80 to 140. A pane that took its new size without laying out its children
    // would leave the corner at 80.
    root->UI_SetLocalRectF({0, 0, 160, 100});
    EXPECT_EQ(pane->UI_GetLocalRectF(true), (RectF{0, 0, 160, 50}));
    EXPECT_EQ(corner->UI_GetLocalRectF(true), (RectF{140, 0, 20, 20}));
}

}  // namespace
