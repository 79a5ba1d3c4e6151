/*
 * Checks the selection Manager: the order it keeps, the change messages a spy records, and the tie
 * between a node and the managers that hold it. The fixture tests change the selection, then
 * compare the manager's list with what the spy was sent. The lifetime tests work without a spy and
 * destroy nodes before managers or managers before nodes, since each side has to let go of the
 * other. The last test repeats selection and lookup with many nodes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "support/SelectionSpy.h"
#include "vell/selection/Manager.h"
#include "vell/selection/Node.h"

namespace {

using testsupport::SelectionSpy;
using vell::selection::Manager;
using vell::selection::Node;

// Refuses selection through DoSelectable, which the manager must respect for single and for
// grouped requests.
class Unselectable : public Node {
public:
    bool DoSelectable() const override { return false; }
};

class ManagerTest : public ::testing::Test {
protected:
    // The spy is built from the manager, so the manager is declared first. The nodes come last and
    // are destroyed first, while both are still alive.
    Manager manager;
    SelectionSpy spy{manager};
    Node a, b, c;
};

TEST_F(ManagerTest, SelectKeepsSelectionOrderAndSendsOneMessagePerChange) {
    manager.Select(&b);
    manager.Select(&a);
    manager.Select(&b);  // already selected: no change, no message
    EXPECT_EQ(manager.SelectedSelectables(), (std::vector<Node*>{&b, &a}));
    EXPECT_TRUE(manager.Selected(&a));
    EXPECT_FALSE(manager.Selected(&c));
    ASSERT_EQ(spy.Count(), 2u);
    // A message carries only the nodes that changed, here a, while selectedThen holds the whole
    // selection at that moment.
    EXPECT_EQ(spy.records[1].changed, (std::vector<Node*>{&a}));
    EXPECT_EQ(spy.records[1].manager, &manager);
    EXPECT_EQ(spy.records[1].selectedThen, (std::vector<Node*>{&b, &a}));
}

TEST_F(ManagerTest, DeselectAndToggle) {
    manager.Select(&a);
    manager.Toggle(&b);
    // Turns a off again, the third change: a on, b on, a off. Only b remains.
    manager.Toggle(&a);
    manager.Deselect(&c);  // not selected: nothing sent
    EXPECT_EQ(manager.SelectedSelectables(), (std::vector<Node*>{&b}));
    ASSERT_EQ(spy.Count(), 3u);
    EXPECT_EQ(spy.Last().changed, (std::vector<Node*>{&a}));
}

TEST_F(ManagerTest, SetSelectionListsLeaversFirstThenJoinersAndKeepsStayers) {
    manager.AddToSelection({&a, &b});
    spy.Clear();
    // From {a, b} to {c, b}: a leaves, b keeps its place and c joins at the end. The result is {b,
    // c}, not the order asked for, and one message lists a, then c.
    manager.SetSelection({&c, &b});
    EXPECT_EQ(manager.SelectedSelectables(), (std::vector<Node*>{&b, &c}));
    ASSERT_EQ(spy.Count(), 1u);
    EXPECT_EQ(spy.Last().changed, (std::vector<Node*>{&a, &c}));
    manager.SetSelection({&b, &c});
    EXPECT_EQ(spy.Count(), 1u) << "an unchanged selection sends nothing";
}

TEST_F(ManagerTest, DeselectAllAndRemoveFromSelection) {
    manager.AddToSelection({&a, &b, &c});
    // The repeated b counts once, so the message names it once.
    manager.RemoveFromSelection({&b, &b});
    EXPECT_EQ(manager.SelectedSelectables(), (std::vector<Node*>{&a, &c}));
    EXPECT_EQ(spy.Last().changed, (std::vector<Node*>{&b}));
    manager.DeselectAll();
    EXPECT_TRUE(manager.IsEmpty());
    EXPECT_EQ(spy.Last().changed, (std::vector<Node*>{&a, &c}));
    const auto sent = spy.Count();
    // Emptying an empty selection changes nothing and so sends nothing.
    manager.DeselectAll();
    EXPECT_EQ(spy.Count(), sent);
}

TEST_F(ManagerTest, UnselectableAndNullNodesAreRefused) {
    Unselectable u;
    manager.Select(&u);
    manager.Select(nullptr);
    // A group in which each entry is refused must not send an empty message either.
    manager.AddToSelection({&u, nullptr});
    EXPECT_TRUE(manager.IsEmpty());
    EXPECT_EQ(spy.Count(), 0u);
}

TEST_F(ManagerTest, DestroyedNodeIsNeverReported) {
    auto doomed = std::make_unique<Node>();
    manager.AddToSelection({&a, doomed.get()});
    // The node's destructor has to take it out of the manager, or the list read next would hold a
    // dangling pointer.
    doomed.reset();
    EXPECT_EQ(manager.SelectedSelectables(), (std::vector<Node*>{&a}));
    EXPECT_EQ(manager.NumSelected(), 1u);
}

TEST(ManagerLifetime, NodeOutlivingItsManagersIsSafe) {
    Node node;
    {
        // Declared in an inner scope, so both managers die while still holding the node.
        Manager first, second;
        first.Select(&node);
        second.Select(&node);
    }
    // The destroyed managers must have let go of the node: a new manager sees it fresh and the
    // node's destructor reaches only that one (ASan reports any stale back-reference).
    Manager third;
    third.Select(&node);
    EXPECT_EQ(third.SelectedSelectables(), (std::vector<Node*>{&node}));
}

TEST(ManagerLifetime, OneNodeInTwoManagersLeavesBothWhenDestroyed) {
    Manager first, second;
    {
        Node node;
        first.Select(&node);
        second.Select(&node);
        // Leaving and rejoining must make the node record its second manager anew, or its
        // destructor would miss that one.
        second.Deselect(&node);
        second.Select(&node);
    }
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_TRUE(second.IsEmpty());
}

// A node keeps its holders in one word while it has one, and in a list from two on: each way
// of going from three holders back down to none must leave no manager holding it, and its
// destruction must reach exactly the managers still holding it (ASan sees a stale one).
TEST(ManagerLifetime, HoldersComeAndGoInAnyOrder) {
    // Each list gives the managers, by index, in the order they drop the node. The last two stop
    // early: {1, 2} leaves manager 0 holding it and {0} leaves 1 and 2, so the node's destructor
    // has work to do.
    const std::vector<std::vector<int>> leaveOrders = {
        {0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2}, {0}};
    for (const std::vector<int>& order : leaveOrders) {
        // Outlives the node of the inner scope, so the managers can be checked after its
        // destruction.
        Manager managers[3];
        {
            Node node;
            for (Manager& manager : managers) {
                manager.Select(&node);
            }
            for (const int leaving : order) {
                managers[leaving].Deselect(&node);
                EXPECT_TRUE(managers[leaving].IsEmpty());
            }
            for (int i = 0; i < 3; ++i) {
                // A manager that is not in the list must still hold the node, untouched by the
                // others leaving.
                const bool left = std::find(order.begin(), order.end(), i) != order.end();
                EXPECT_EQ(managers[i].Selected(&node), !left) << i;
            }
        }
        for (Manager& manager : managers) {
            EXPECT_TRUE(manager.IsEmpty()) << "after leaving " << order.size();
        }
    }
}

TEST(ManagerScale, TenThousandSelectionsReadBackInOrder) {
    Manager manager;
    // Sized once and never grown, so the addresses given to the manager stay valid.
    std::vector<Node> nodes(10000);
    for (Node& node : nodes)
        manager.Select(&node);
    const auto selected = manager.SelectedSelectables();
    // Stops the test on a wrong size, before the loop could index past the end.
    ASSERT_EQ(selected.size(), nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        ASSERT_EQ(selected[i], &nodes[i]);
        ASSERT_TRUE(manager.Selected(&nodes[i]));
    }
}

}  // namespace
