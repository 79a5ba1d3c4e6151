#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "browser/SelectionReveal.h"
#include "moxcore/utility/Guid.h"
#include "moxui/backend/BackgroundAction.h"
#include "moxui/backend/BackgroundOwner.h"
#include "tessel/LinkError.h"
#include "tessel/ServerBackend.h"
#include "vell/hierarchyview/HierarchyEntryBase.h"

namespace tesselui {

class ContainerNode;
class SourceRootNode;
class SourceSearchRun;

// The search of one source tree: while its text is not empty, the root shows only the entries
// whose name contains it (letter case and accents not counting) and the containers on their
// way, shown expanded, over the whole project, containers never expanded included. The search
// runs on the display backend's workers and its results come in batch by batch; each matched
// entry knows the text, so its row marks the match.
//
// The tree as it was (its top entries with their expansion, the selection and the focus) is
// kept aside while the text is set and put back when it is cleared. The selection is kept by
// the items' guids: an entry selected before the search is selected in the results when it
// matches, a selection made among the results is the one the restored tree shows: the
// containers on the way to each of those entries are expanded (listed first when they never
// were) so that it shows selected (SelectionReveal). The filter changes nothing at all while its
// text is empty.
//
// The filter does not listen to the selection. Before each step that reads or drops the
// results (a batch that comes in, another text, the clearing) it compares the tree's
// selection with the one it left after its own last change: one that differs is a person's
// choice among the results, and becomes the selection kept. So the filter's own selecting
// and the selection its dropped rows take along are never mistaken for a choice.
//
// Whenever IsSearching, GetSourcesFound or HasFailed may have changed, the root tells
// kSearch; a search that failed for good goes to the root as a failure (SourceRootNode::
// SearchFailed).
class SourceFilter {
public:
    // `root` owns the filter; both live on the UI thread.
    explicit SourceFilter(SourceRootNode& root);
    ~SourceFilter();
    SourceFilter(const SourceFilter&) = delete;
    SourceFilter& operator=(const SourceFilter&) = delete;

    // Replaces the text; the same text again changes nothing.
    void SetText(const std::u16string& newText);
    const std::u16string& GetText() const { return text; }
    // True while the text filters the tree (it is not empty).
    bool IsActive() const { return !text.empty(); }
    // True while batches of the search are still to come.
    bool IsSearching() const { return run != nullptr; }
    // The sources found so far.
    std::size_t GetSourcesFound() const { return sourcesFound; }
    // True when the last search ended on a link error: what it had found stays shown. A lost
    // server first reopens the project and searches again, once; only a second loss ends it.
    bool HasFailed() const { return failed; }

    // The root is about to drop its entries for another project (or to open the same again):
    // the tree kept aside goes too; the text stays and applies to what the root shows next.
    void Forget();
    // Another project was chosen: a lost server may reopen it for the search once again.
    void ProjectChosen() { reopened = false; }
    // The root shows a project's top entries: an active text filters them.
    void ProjectShown();
    // A container's listing came in: a selection being brought back may go on into it.
    void ChildrenListed() { reveal.Continue(); }

    // For the worker's results, on the UI thread.
    // `top` is the project's top container, the root's place. The batch's items are taken.
    void TakeBatch(const std::shared_ptr<SourceSearchRun>& from, tessel::SearchBatch& batch,
                   tessel::ContainerId top, bool last);
    void EndSearch(const std::shared_ptr<SourceSearchRun>& from,
                   const std::optional<tessel::LinkError>& error);

private:
    using EntryPtr = vell::hierarchyview::HierarchyEntryBase::Ptr;

    void Begin();
    void Restore();
    void StartSearch();
    void StopSearch();
    // The search is over, for good or (`error`) not: a lost server reopens the project.
    void FinishSearch(const std::optional<tessel::LinkError>& error);
    void ClearResults();
    // Item `index` of `items`, which were the batch's.
    void PlaceRecord(const tessel::SearchBatch& batch,
                     const std::shared_ptr<const tessel::ItemList>& items, std::size_t index);
    // The entry a record goes under, expanded for the search; null when it has no place.
    vell::hierarchyview::HierarchyEntryBase* ParentFor(tessel::ContainerId container);
    void SelectKept(vell::hierarchyview::HierarchyEntryBase& entry);
    void ReselectIn(const std::vector<EntryPtr>& entries);
    // A selection other than the one the filter left is a person's choice: it becomes the
    // one kept. Called before each step that reads `kept` or drops the results.
    void TakePersonsChoice();
    // Called after each change the filter makes to the tree of results.
    void NoteSelectionLeft();
    // Where the kept entries are among the results: their containers' guids from the top down.
    std::vector<SelectionReveal::Target> KeptInResults() const;
    void Notify();

    SourceRootNode& root;
    std::u16string text;
    std::shared_ptr<const std::u16string> foldedText;  // shared with the matched entries

    bool holdingTree = false;                  // the tree as it was is kept aside
    std::vector<EntryPtr> heldEntries;         // the root's top entries then
    EntryPtr heldFocus;                        // the focused entry then, if any
    std::vector<moxcore::utility::Guid> kept;  // the selection kept, in its order
    std::unordered_set<moxcore::utility::Guid> keptSet;

    std::shared_ptr<SourceSearchRun> run;  // null when no search is running
    std::unordered_map<tessel::ContainerId, vell::hierarchyview::HierarchyEntryBase*> placed;
    std::size_t sourcesFound = 0;
    bool failed = false;    // the last search ended on a link error
    bool reopened = false;  // a lost server reopened the project for this text already
    std::vector<moxcore::utility::Guid> left;  // the selection as the filter last left it
    SelectionReveal reveal{root};
    moxui::backend::BackgroundOwner backgroundOwner;  // the search's batches need the filter
    moxui::backend::BackgroundAction searchAction;    // the search of `run`
};

}  // namespace tesselui
