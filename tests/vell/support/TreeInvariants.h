/*
 * Recomputes a tree's structure from its child lists and compares the result with what the
 * entries, the geometry and the selection manager report. Check makes a fresh checker for each
 * call and runs the entry, row and selection passes over it. They share one text stream, to which
 * each mismatch adds a phrase, so a single failure can report several problems; an empty stream
 * means success.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>

#include "vell/hierarchyview/DynamicHierarchyEntry.h"
#include "vell/hierarchyview/TreeControlBase.h"
#include "vell/selection/Node.h"

namespace vell::testing {

// Checks everything a tree control and its entries promise, by brute force: parent links and
// indexes, row counts of every subtree, the geometry's row order against a plain walk, and that
// the selection, the focus and the anchor name only entries of the tree. Meant to run after
// every change in a test.
class TreeInvariants {
public:
    static ::testing::AssertionResult Check(const hierarchyview::TreeControlBase& tree) {
        TreeInvariants checker(tree);
        checker.Run();
        if (checker.problems.str().empty()) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << checker.problems.str();
    }

private:
    using Entry = hierarchyview::HierarchyEntryBase;

    explicit TreeInvariants(const hierarchyview::TreeControlBase& tree) : tree(tree) {}

    void Run() {
        const Entry* root = tree.GetRootEntry().get();
        if (root != nullptr) {
            CheckEntry(*root);
            CheckRows(*root);
        } else if (tree.GetGeometry().RowCount() != 0) {
            problems << "rows without a root; ";
        }
        // Runs without a root as well, so a selection, focus or anchor left over from an earlier
        // tree is caught.
        CheckSelection();
    }

    // Returns the rows the entry takes with its subtree, counted from the bottom up, which the
    // caller adds to its own sum. If a is expanded with two leaves it returns 3, so its parent
    // must report 3 rows before child 1.
    std::size_t CheckEntry(const Entry& entry) {
        std::size_t childRows = 0;
        for (std::size_t i = 0; i < entry.CountChildren(); ++i) {
            const Entry& child = *entry.GetChildren()[i];
            if (child.GetParent() != &entry || child.GetIndexInParent() != i) {
                problems << "bad parent link at child " << i << "; ";
            }
            // Compared before this child is added, while the sum covers just the siblings in front
            // of it.
            if (entry.GetChildRowsBefore(i) != childRows) {
                problems << "prefix rows wrong at child " << i << "; ";
            }
            childRows += CheckEntry(child);
        }
        if (entry.GetChildRows() != childRows) {
            problems << "child rows " << entry.GetChildRows() << " != " << childRows << "; ";
        }
        // A collapsed entry still reports its child rows but takes one row itself: with two
        // leaves, child rows 2 and subtree rows 1.
        const std::size_t rows = 1 + (entry.IsExpanded() ? childRows : 0);
        if (entry.GetSubtreeRows() != rows) {
            problems << "subtree rows " << entry.GetSubtreeRows() << " != " << rows << "; ";
        }
        auto* lazy = dynamic_cast<const hierarchyview::DynamicHierarchyEntry*>(&entry);
        if (lazy != nullptr && !lazy->ChildrenFetched() && lazy->HasChildren() &&
            &entry != tree.GetRootEntry().get()) {
            problems << "children present before they were fetched; ";
        }
        return rows;
    }

    // Lists parents before their children, and descends only into expanded entries. The entry it
    // starts from is not listed, as the root has no row.
    void Walk(const Entry& entry, std::vector<const Entry*>& out) {
        for (const auto& child : entry.GetChildren()) {
            out.push_back(child.get());
            if (child->IsExpanded()) {
                Walk(*child, out);
            }
        }
    }

    void CheckRows(const Entry& root) {
        std::vector<const Entry*> expected;
        if (root.IsExpanded()) {
            Walk(root, expected);
        }
        const auto& g = tree.GetGeometry();
        if (g.RowCount() != expected.size()) {
            problems << "row count " << g.RowCount() << " != " << expected.size() << "; ";
            // Further comparison would only repeat the same mismatch row by row.
            return;
        }
        std::size_t row = 0;
        for (auto it = g.begin(); it != g.end(); ++it, ++row) {
            // The bound is tested first, since the iterator could run past the count the geometry
            // reports.
            if (row >= expected.size() || *it != expected[row]) {
                problems << "iteration differs at row " << row << "; ";
                return;
            }
            // Lookup must agree in both directions, from row to entry and from entry to row.
            if (g.EntryAtRow(row) != expected[row] || g.RowOfEntry(*it) != row) {
                problems << "row lookup differs at row " << row << "; ";
                return;
            }
        }
        if (row != expected.size()) {
            problems << "iteration ended early; ";
        }
    }

    void CheckSelection() {
        // The manager is reached through a non-const method; the check only reads from it.
        auto& manager = *const_cast<hierarchyview::TreeControlBase&>(tree).GetSelectionManager();
        for (selection::Node* node : manager.SelectedSelectables()) {
            auto* entry = dynamic_cast<Entry*>(node);
            if (entry == nullptr || !tree.ContainsEntry(entry)) {
                problems << "selection holds an entry outside the tree; ";
            }
        }
        for (const Entry* e : {tree.GetFocusItem(), tree.GetAnchorItem()}) {
            // No focus or no anchor is a valid state.
            if (e != nullptr && !tree.ContainsEntry(e)) {
                problems << "focus or anchor outside the tree; ";
            }
        }
    }

    const hierarchyview::TreeControlBase& tree;
    std::ostringstream problems;
};

}  // namespace vell::testing
