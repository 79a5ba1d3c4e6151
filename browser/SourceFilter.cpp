#include "browser/SourceFilter.h"

#include <atomic>
#include <optional>
#include <stdexcept>
#include <utility>

#include "browser/AddChildEntries.h"
#include "browser/ContainerNode.h"
#include "browser/SelectedGuids.h"
#include "browser/ServerLoss.h"
#include "browser/SourceRootNode.h"
#include "browser/ViewNodeBase.h"
#include "moxcore/utility/TextFolding.h"
#include "moxui/backend/BackgroundWork.h"
#include "tessel/Item.h"
#include "tessel/Project.h"
#include "vell/hierarchyview/TreeControlBase.h"

namespace tesselui {

using vell::hierarchyview::HierarchyEntryBase;

// One search, done off the UI thread: it asks the project batch after batch and sends each
// back, until it is done or its action is cancelled. Nothing here refers to the tree: the
// tasks it posts reach the filter only while the filter lives (its background owner).
class SourceSearchRun {
public:
    SourceSearchRun(tessel::Project project, std::u16string text)
        : project(std::move(project)), text(std::move(text)) {}

    // Worker thread (or the UI thread without a backend).
    void Run(const moxui::backend::BackgroundWork::Cancellation& cancellation,
             const moxui::backend::BackgroundWork::Poster& post,
             const std::shared_ptr<SourceSearchRun>& self, SourceFilter* filter) const {
        std::optional<tessel::LinkError> error;
        try {
            tessel::Item rootItem = project.GetRootItem();
            const tessel::ContainerId top = rootItem.GetRecord().children;
            for (tessel::SearchPosition from = tessel::kSearchStart;
                 from != tessel::kSearchDone && !cancellation.IsCancelled();) {
                auto batch = std::make_shared<tessel::SearchBatch>(project.Search(text, from));
                from = batch->next;
                post([self, filter, batch, top, last = from == tessel::kSearchDone] {
                    filter->TakeBatch(self, *batch, top, last);
                });
            }
            if (!cancellation.IsCancelled()) {
                return;
            }
        } catch (const tessel::LinkError& linkError) {
            error = linkError;
        }
        post([self, filter, error] { filter->EndSearch(self, error); });
    }

    const tessel::Project& GetProject() const { return project; }

private:
    const tessel::Project project;
    const std::u16string text;
};

SourceFilter::SourceFilter(SourceRootNode& root) : root(root) {}

SourceFilter::~SourceFilter() = default;

void SourceFilter::SetText(const std::u16string& newText) {
    if (newText == text) {
        return;
    }
    const bool wasActive = IsActive();
    text = newText;
    reopened = false;
    if (!IsActive()) {
        Restore();
    } else {
        if (!wasActive) {
            Begin();
        }
        StartSearch();
    }
    Notify();
}

void SourceFilter::Begin() {
    reveal.Cancel();
    vell::hierarchyview::TreeControlBase* tree = root.GetTreeControl();
    kept = SelectedGuids(tree);
    keptSet = {kept.begin(), kept.end()};
    heldEntries = root.GetChildren();
    heldFocus = tree != nullptr ? EntryPtr(tree->GetFocusItem()) : EntryPtr();
    holdingTree = true;
    if (tree != nullptr) {
        tree->SetFocusItem(nullptr, false);
    }
    root.SetChildren({});
    NoteSelectionLeft();
}

void SourceFilter::Restore() {
    StopSearch();
    if (!holdingTree) {
        return;
    }
    TakePersonsChoice();
    std::vector<SelectionReveal::Target> chosen = KeptInResults();
    ClearResults();
    holdingTree = false;
    root.SetChildren(std::exchange(heldEntries, {}));
    ReselectIn(root.GetChildren());
    vell::hierarchyview::TreeControlBase* tree = root.GetTreeControl();
    const EntryPtr focus = std::exchange(heldFocus, nullptr);
    if (tree != nullptr && tree->GetFocusItem() == nullptr && focus) {
        tree->SetFocusItem(focus.get(), false);
    }
    kept.clear();
    keptSet.clear();
    reveal.Start(std::move(chosen));
}

std::vector<SelectionReveal::Target> SourceFilter::KeptInResults() const {
    std::unordered_map<moxcore::utility::Guid, std::vector<moxcore::utility::Guid>> paths;
    std::vector<moxcore::utility::Guid> path;
    // Depth first with the path of containers down to each entry, in row order.
    struct Visit {
        const HierarchyEntryBase* entry;
        std::size_t depth;  // containers above it
    };
    std::vector<Visit> pending;
    const auto& top = root.GetChildren();
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
        pending.push_back({it->get(), 0});
    }
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        path.resize(visit.depth);
        const moxcore::utility::Guid* guid = GuidOf(visit.entry);
        if (guid == nullptr) {
            continue;
        }
        if (keptSet.count(*guid) != 0) {
            paths.emplace(*guid, path);
        }
        const auto& children = visit.entry->GetChildren();
        if (!children.empty()) {
            path.push_back(*guid);
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                pending.push_back({it->get(), visit.depth + 1});
            }
        }
    }
    // In the order they were chosen, which is the order OK hands them on in.
    std::vector<SelectionReveal::Target> targets;
    for (const moxcore::utility::Guid& guid : kept) {
        const auto found = paths.find(guid);
        if (found != paths.end()) {
            targets.push_back({guid, found->second});
        }
    }
    return targets;
}

void SourceFilter::Forget() {
    reveal.Cancel();
    StopSearch();
    placed.clear();
    const bool changed = sourcesFound != 0 || failed;
    sourcesFound = 0;
    failed = false;
    holdingTree = false;
    heldEntries.clear();
    heldFocus.reset();
    kept.clear();
    keptSet.clear();
    left.clear();
    // The count goes with the entries, even when nothing is shown next (a reopen that fails).
    if (changed) {
        Notify();
    }
}

void SourceFilter::ProjectShown() {
    if (!IsActive()) {
        return;
    }
    Begin();
    StartSearch();
    Notify();
}

void SourceFilter::StartSearch() {
    StopSearch();
    ClearResults();
    const tessel::Project& project = root.GetProject();
    const std::u16string folded = moxcore::utility::FoldForMatching(text);
    // A text of marks only, or longer than any name is looked for by, finds nothing.
    if (!project.IsLinked() || root.IsOpening() || folded.empty() ||
        folded.size() > tessel::Project::kMaxSearchText) {
        return;
    }
    foldedText = std::make_shared<const std::u16string>(folded);
    auto search = std::make_shared<SourceSearchRun>(project, text);
    run = search;
    searchAction = moxui::backend::BackgroundWork::Current().StartPosting(
        backgroundOwner, [search, this](const moxui::backend::BackgroundWork::Cancellation& cancel,
                                        const moxui::backend::BackgroundWork::Poster& post) {
            search->Run(cancel, post, search, this);
        });
}

void SourceFilter::StopSearch() {
    run.reset();
    searchAction.Cancel();
}

void SourceFilter::ClearResults() {
    placed.clear();
    sourcesFound = 0;
    failed = false;
    foldedText.reset();
    if (holdingTree && !root.GetChildren().empty()) {
        TakePersonsChoice();
        if (vell::hierarchyview::TreeControlBase* tree = root.GetTreeControl()) {
            tree->SetFocusItem(nullptr, false);
        }
        root.SetChildren({});
        NoteSelectionLeft();
    }
}

void SourceFilter::TakeBatch(const std::shared_ptr<SourceSearchRun>& from,
                             tessel::SearchBatch& batch, tessel::ContainerId top, bool last) {
    if (from != run) {
        return;  // a search the text has moved on from
    }
    if (placed.empty()) {
        placed[top] = &root;
    }
    // The items' handles share the batch's list, as a container's children share theirs.
    const auto items = std::make_shared<const tessel::ItemList>(std::move(batch.items));
    TakePersonsChoice();
    std::optional<tessel::LinkError> unreadable;
    try {
        for (std::size_t i = 0; i < items->size(); ++i) {
            PlaceRecord(batch, items, i);
        }
    } catch (const tessel::LinkError& error) {
        unreadable = error;
    }
    NoteSelectionLeft();
    if (unreadable) {
        // An entry could not read its item: the search ends there, as a failed batch ends it.
        FinishSearch(unreadable);
        return;
    }
    if (last) {
        run.reset();
        reopened = false;  // the server is back: a later loss may reopen again
    }
    Notify();
}

void SourceFilter::EndSearch(const std::shared_ptr<SourceSearchRun>& from,
                             const std::optional<tessel::LinkError>& error) {
    if (from == run) {
        FinishSearch(error);
    }
}

void SourceFilter::FinishSearch(const std::optional<tessel::LinkError>& error) {
    StopSearch();
    if (error && IsServerLost(error->errorCode) && !reopened) {
        // Once only: a server that is lost again at once would have the project read over and
        // over for as long as the text stays.
        reopened = true;
        Notify();
        root.ReopenProject();
        return;
    }
    failed = error.has_value();
    Notify();
    if (error) {
        root.SearchFailed(*error);
    }
}

void SourceFilter::PlaceRecord(const tessel::SearchBatch& batch,
                               const std::shared_ptr<const tessel::ItemList>& items,
                               std::size_t index) {
    const tessel::ItemRecord& record = (*items)[index];
    if (record.type == tessel::kItemTypeContainer && placed.count(record.children) != 0) {
        return;  // a container this search has placed already, given again on the way down
    }
    HierarchyEntryBase* parent = ParentFor(batch.parents[index]);
    if (parent == nullptr) {
        return;
    }
    tessel::Item item(run->GetProject().GetBackend(), run->GetProject().GetId(), items, index);
    const HierarchyEntryBase::Ptr entry =
        MakeSourceTreeEntry(item, parent, root.GetSelJunction(), root.GetTreeControl(),
                            root.GetTrackView(), &root, root.GetExtensions());
    if (!entry) {
        return;
    }
    auto* node = static_cast<ViewNodeBase*>(entry.get());
    if (batch.matched[index] != 0) {
        node->SetSearchMatch(foldedText);
        sourcesFound += record.type == tessel::kItemTypeSource;
    }
    parent->AddChild(entry);
    if (record.type == tessel::kItemTypeContainer) {
        placed[record.children] = entry.get();
    }
    SelectKept(*entry);
}

HierarchyEntryBase* SourceFilter::ParentFor(tessel::ContainerId container) {
    const auto found = placed.find(container);
    if (found == placed.end()) {
        return nullptr;
    }
    auto* node = dynamic_cast<ContainerNode*>(found->second);
    if (node == nullptr || node->HoldsSearchResults()) {
        return found->second;  // the root, or a container that shows results already
    }
    if (node->ChildrenFetched()) {
        return nullptr;  // a matched container the user opened: it lists its own children
    }
    // Its first result: from now on it shows the search's children, shown expanded.
    node->HoldSearchResults();
    node->SetNodeState(vell::hierarchyview::kNodeExpanded);
    return node;
}

void SourceFilter::SelectKept(HierarchyEntryBase& entry) {
    const moxcore::utility::Guid* guid = GuidOf(&entry);
    vell::hierarchyview::TreeControlBase* tree = root.GetTreeControl();
    if (guid == nullptr || tree == nullptr || keptSet.count(*guid) == 0) {
        return;
    }
    tree->DoSelectEntry(&entry, tree->NumSelectedEntries() > 0);
    if (tree->GetFocusItem() == nullptr) {
        tree->SetFocusItem(&entry, false);
    }
}

void SourceFilter::ReselectIn(const std::vector<EntryPtr>& entries) {
    std::vector<const EntryPtr*> pending;
    for (const EntryPtr& entry : entries) {
        pending.push_back(&entry);
    }
    // Every entry built so far, collapsed ones' children too: collapsing keeps a selection.
    std::unordered_map<moxcore::utility::Guid, HierarchyEntryBase*> byGuid;
    while (!pending.empty()) {
        HierarchyEntryBase* entry = pending.back()->get();
        pending.pop_back();
        if (const moxcore::utility::Guid* guid = GuidOf(entry)) {
            byGuid.emplace(*guid, entry);
        }
        for (const EntryPtr& child : entry->GetChildren()) {
            pending.push_back(&child);
        }
    }
    vell::hierarchyview::TreeControlBase* tree = root.GetTreeControl();
    if (tree == nullptr) {
        return;
    }
    for (const moxcore::utility::Guid& guid : kept) {
        const auto found = byGuid.find(guid);
        if (found != byGuid.end()) {
            tree->DoSelectEntry(found->second, tree->NumSelectedEntries() > 0);
            if (tree->GetFocusItem() == nullptr) {
                tree->SetFocusItem(found->second, false);
            }
        }
    }
}

void SourceFilter::TakePersonsChoice() {
    if (!holdingTree) {
        return;
    }
    std::vector<moxcore::utility::Guid> now = SelectedGuids(root.GetTreeControl());
    if (now == left) {
        return;
    }
    kept = now;
    keptSet = {kept.begin(), kept.end()};
    left = std::move(now);
}

void SourceFilter::NoteSelectionLeft() {
    left = SelectedGuids(root.GetTreeControl());
}

void SourceFilter::Notify() {
    root.Tell(SourceTreeMessage::Kind::kSearch);
}

}  // namespace tesselui
