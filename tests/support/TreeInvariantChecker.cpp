/*
 * Recomputes what a tree control should report about its rows, and compares that with what it does
 * report, along with its selection, focus, anchor and content height. A change message starts a
 * fresh audit, which gathers its findings as text in one stream; an empty stream at the end means
 * success. The listener then adds two checks that need the message itself, and hands the result to
 * Report, which turns it into a failure of the running test. The tree is held by reference, so it
 * must be alive whenever a check runs.
 */
#include "support/TreeInvariantChecker.h"

#include <sstream>
#include <vector>

#include "moxcore/utility/UnicodeString.h"
#include "support/TreeChangeSpy.h"
#include "vell/hierarchyview/DynamicHierarchyEntry.h"
#include "vell/hierarchyview/HierarchyGeometry.h"
#include "vell/selection/Manager.h"
#include "vell/selection/Node.h"
#include "vell/trackview/TrackView.h"

namespace testsupport {

namespace {

using vell::hierarchyview::HierarchyEntryBase;
using vell::hierarchyview::TreeChangeMessage;
using vell::hierarchyview::TreeControlBase;

// One failing test is enough to show a fault; a flood of repeats would hide the first report.
constexpr std::size_t kMostReports = 5;

std::string NameOf(const HierarchyEntryBase* entry) {
    if (entry == nullptr) {
        return "(none)";
    }
    std::u16string text;
    entry->GetNodeText(0, text);
    return "\"" + moxcore::utility::UTF16to8(text) + "\"";
}

// One run of every check over a tree, collecting what it finds.
class TreeAudit {
public:
    explicit TreeAudit(const TreeControlBase& tree) : tree(tree) {}

    ::testing::AssertionResult Run() {
        // A tree without a root passes as long as its geometry has no rows. The checks carry on
        // after a finding, so one report can name several broken promises.
        const HierarchyEntryBase* root = tree.GetRootEntry().get();
        if (root != nullptr) {
            if (root->GetParent() != nullptr) {
                problems << "the root has a parent; ";
            }
            CheckEntry(*root);
            CheckRows(*root);
        } else if (tree.GetGeometry().RowCount() != 0) {
            problems << "rows without a root; ";
        }
        CheckSelection();
        CheckLayout();
        if (problems.str().empty()) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << problems.str();
    }

private:
    // Returns the rows this entry takes up by recursive count, itself included, and compares the
    // stored counts on the way. It also descends into collapsed entries, so wrong counts in hidden
    // subtrees are found before they are expanded. Example: an expanded entry has two children,
    // the first expanded with three leaves, the second a leaf. The children return 4 and 1, so the
    // rows before child 1 must be 4, the child rows 5 and the subtree rows 6.
    std::size_t CheckEntry(const HierarchyEntryBase& entry) {
        std::size_t childRows = 0;
        for (std::size_t i = 0; i < entry.CountChildren(); ++i) {
            const HierarchyEntryBase& child = *entry.GetChildren()[i];
            if (child.GetParent() != &entry || child.GetIndexInParent() != i) {
                problems << "bad parent link at child " << i << " of " << NameOf(&entry) << "; ";
            }
            // Compared before this child's rows are added, since the prefix covers only the
            // siblings in front of it.
            if (entry.GetChildRowsBefore(i) != childRows) {
                problems << "prefix rows wrong at child " << i << " of " << NameOf(&entry) << "; ";
            }
            childRows += CheckEntry(child);
        }
        if (entry.GetChildRows() != childRows) {
            problems << "child rows of " << NameOf(&entry) << " " << entry.GetChildRows()
                     << " != " << childRows << "; ";
        }
        // The child rows count only while the entry is expanded, yet the check above wants them
        // stored either way: collapsed with 5 child rows, an entry still takes up 1 row.
        const std::size_t rows = 1 + (entry.IsExpanded() ? childRows : 0);
        if (entry.GetSubtreeRows() != rows) {
            problems << "subtree rows of " << NameOf(&entry) << " " << entry.GetSubtreeRows()
                     << " != " << rows << "; ";
        }
        const auto* lazy = dynamic_cast<const vell::hierarchyview::DynamicHierarchyEntry*>(&entry);
        // The root is exempt: it may have children it has not fetched yet.
        if (lazy != nullptr && !lazy->ChildrenFetched() && lazy->HasChildren() &&
            &entry != tree.GetRootEntry().get()) {
            problems << NameOf(&entry) << " has children it never fetched; ";
        }
        return rows;
    }

    // Appends the shown descendants in row order, parent before children. The entry itself is left
    // out, so the root never appears among the rows.
    static void Walk(const HierarchyEntryBase& entry, std::vector<const HierarchyEntryBase*>& out) {
        for (const auto& child : entry.GetChildren()) {
            out.push_back(child.get());
            if (child->IsExpanded()) {
                Walk(*child, out);
            }
        }
    }

    // Builds the expected rows from the entries alone, then holds the geometry's iterator and both
    // of its lookups against them. A collapsed root is expected to show no rows at all.
    void CheckRows(const HierarchyEntryBase& root) {
        std::vector<const HierarchyEntryBase*> expected;
        if (root.IsExpanded()) {
            Walk(root, expected);
        }
        const auto& g = tree.GetGeometry();
        // With unequal counts a comparison row by row would only repeat the same finding, so the
        // check ends here.
        if (g.RowCount() != expected.size()) {
            problems << "row count " << g.RowCount() << " != " << expected.size()
                     << " shown entries; ";
            return;
        }
        std::size_t row = 0;
        for (auto it = g.begin(); it != g.end(); ++it, ++row) {
            // The iterator is not trusted to stop where RowCount says, so the bound is tested
            // before the expected row is read.
            if (row >= expected.size() || *it != expected[row]) {
                problems << "row " << row << " is " << NameOf(*it) << " instead of "
                         << NameOf(row < expected.size() ? expected[row] : nullptr) << "; ";
                return;
            }
            if (g.EntryAtRow(row) != expected[row] || g.RowOfEntry(*it) != row) {
                problems << "row lookups disagree at row " << row << "; ";
                return;
            }
        }
        // Catches the opposite case, an iterator that ends before the promised number of rows.
        if (row != expected.size()) {
            problems << "the rows end after " << row << "; ";
        }
    }

    void CheckSelection() {
        for (vell::selection::Node* node : tree.GetSelectionManager()->SelectedSelectables()) {
            // A node of some other class gives null here and is reported as foreign to the tree.
            auto* entry = dynamic_cast<HierarchyEntryBase*>(node);
            if (entry == nullptr || !tree.ContainsEntry(entry)) {
                problems << "the selection holds an entry outside the tree; ";
            } else if (entry->GetDataAsSelNode() != node) {
                problems << "the selection holds " << NameOf(entry)
                         << ", which is not selectable; ";
            }
        }
        const auto& g = tree.GetGeometry();
        // No focus at all is valid; one on an entry hidden under a collapsed parent is not. The
        // same goes for the anchor below.
        if (tree.GetFocusItem() != nullptr && !g.RowOfEntry(tree.GetFocusItem())) {
            problems << "the focus " << NameOf(tree.GetFocusItem()) << " is no shown row; ";
        }
        if (tree.GetAnchorItem() != nullptr && !g.RowOfEntry(tree.GetAnchorItem())) {
            problems << "the anchor " << NameOf(tree.GetAnchorItem()) << " is no shown row; ";
        }
    }

    void CheckLayout() {
        const vell::trackview::TrackView* view = tree.GetTrackView();
        // The content size is the track's, which another overlay may set as well.
        if (view == nullptr || tree.IsLayoutPending() || view->GetOverlays().size() != 1) {
            return;
        }
        const auto& g = tree.GetGeometry();
        // For example, 12 rows of height 20 must give a content height of exactly 240; no
        // tolerance is applied.
        const float expected = static_cast<float>(g.RowCount()) * g.GetRowHeight();
        if (view->GetContentSize().y != expected) {
            problems << "no layout pending, yet the content is " << view->GetContentSize().y
                     << " high for " << g.RowCount() << " rows; ";
        }
    }

    const TreeControlBase& tree;
    std::ostringstream problems;
};

}  // namespace

// Problems already present at attachment are reported too, so they are not blamed on the first
// change that follows.
TreeInvariantChecker::TreeInvariantChecker(TreeControlBase& tree) : tree(tree) {
    tree.GetTreeChangeNotifier().AddListener(this);
    ++checksRun;
    Report("when attached", Check(tree));
}

TreeInvariantChecker::~TreeInvariantChecker() = default;

void TreeInvariantChecker::ListenToMessage(const TreeChangeMessage& message) {
    ++checksRun;
    // The entry's text is read here, so an entry named by a message must still be alive while the
    // message is delivered, even if it has left the tree.
    const std::string when = std::string("after a ") + ChangeKindName(message.GetKind()) +
                             " change of " + NameOf(message.GetEntry());
    ::testing::AssertionResult result = Check(tree);
    // Selection, focus and layout changes leave the set of rows as it was, so no pending layout is
    // asked of them.
    const bool rowsChanged = message.GetKind() == TreeChangeMessage::Kind::kChildren ||
                             message.GetKind() == TreeChangeMessage::Kind::kExpansion ||
                             message.GetKind() == TreeChangeMessage::Kind::kRoot;
    if (rowsChanged && !tree.IsLayoutPending()) {
        // A new failure is built because the audit may have succeeded; if it failed, its text goes
        // in front so that neither finding is lost.
        result = ::testing::AssertionFailure() << (result ? "" : result.message())
                                               << "the rows changed and no layout is pending; ";
    }
    if (message.GetEntry() != nullptr && !tree.ContainsEntry(message.GetEntry())) {
        result = ::testing::AssertionFailure() << (result ? "" : result.message())
                                               << "the change names an entry outside the tree; ";
    }
    Report(when, result);
}

::testing::AssertionResult TreeInvariantChecker::Check(const TreeControlBase& tree) {
    return TreeAudit(tree).Run();
}

void TreeInvariantChecker::Report(const std::string& when,
                                  const ::testing::AssertionResult& result) {
    // The count stops growing one above the limit. With a limit of 5, failures one to five are
    // reported in full, the sixth raises the count to 6 and prints only the closing notice, and
    // later ones return here.
    if (result || failuresReported > kMostReports) {
        return;
    }
    if (++failuresReported > kMostReports) {
        ADD_FAILURE() << "tree invariants: more broken promises follow; the first ones are above";
        return;
    }
    ADD_FAILURE() << "tree invariants broken " << when << ": " << result.message();
}

}  // namespace testsupport
