#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "vell/hierarchyview/TreeChangeMessage.h"
#include "vell/hierarchyview/TreeControlBase.h"
#include "vell/messaging/Listener.h"

namespace testsupport {

// Checks everything a tree control and its entries promise, after every change, by itself: it
// listens to the tree's change messages, so a fixture attaches it once and no test has to call
// it. A broken promise fails the running test with the change that broke it.
//
// What it checks, by brute force against plain walks of the entries:
// - parent links and each child's index among its parent's children;
// - the row counts of every subtree and the prefix sums over each entry's children;
// - that the geometry's rows are the walk of the expanded entries, in order, and that the
//   lookups by row and by entry agree with it (expanded state against the shown rows);
// - that no lazy entry holds children it has not fetched;
// - that the selection holds only selectable entries of this tree, and the focus and the
//   anchor only shown rows;
// - that a change of the rows leaves a layout pending, and that without one the content size
//   is the row count times the row height (when the tree is its track view's only overlay).
class TreeInvariantChecker
    : public vell::messaging::Listener<const vell::hierarchyview::TreeChangeMessage&> {
public:
    // Attaches to `tree` and checks it once as it is now.
    explicit TreeInvariantChecker(vell::hierarchyview::TreeControlBase& tree);
    ~TreeInvariantChecker() override;

    void ListenToMessage(const vell::hierarchyview::TreeChangeMessage& message) override;

    // How many times the checks ran (once at attachment, then once per change).
    std::size_t ChecksRun() const { return checksRun; }

    // The same checks on demand, for a tree the test did not attach a checker to.
    static ::testing::AssertionResult Check(const vell::hierarchyview::TreeControlBase& tree);

private:
    void Report(const std::string& when, const ::testing::AssertionResult& result);

    vell::hierarchyview::TreeControlBase& tree;
    std::size_t checksRun = 0;
    std::size_t failuresReported = 0;
};

}  // namespace testsupport
