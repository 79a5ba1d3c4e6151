#include "browser/SourceRootNode.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "browser/AddChildEntries.h"
#include "browser/PaneMessage.h"
#include "browser/ProjectOpening.h"
#include "browser/SourceFilter.h"
#include "moxui/backend/BackgroundWork.h"
#include "tessel/Container.h"
#include "tessel/LinkError.h"
#include "tessel/Server.h"
#include "tesselui/ServerLookup.h"
#include "vell/hierarchyview/TreeControlBase.h"
#include "vell/selection/Manager.h"
#include "vell/sharedui/UIShellFileNode.h"

namespace tesselui {

SourceRootNode::SourceRootNode(const ServerList& servers,
                               const vell::hierarchyview::ENodeState& state,
                               vell::hierarchyview::HierarchyEntryBase* parent,
                               vell::sharedui::UIShellSelectionJunction& junction,
                               vell::hierarchyview::TreeControlBase* treeControl,
                               vell::trackview::TrackView* trackView,
                               vell::selection::Manager* fileSelectionManager)
    : ViewNodeBase(state, parent, junction, treeControl, trackView),
      servers(servers),
      fileSelectionManager(fileSelectionManager),
      filter(std::make_unique<SourceFilter>(*this)) {}

SourceRootNode::~SourceRootNode() {
    link->Cut();
    filter.reset();
    CloseProject();
}

ViewNodeBase::ImagePtr SourceRootNode::GetNodeImage() const {
    return {};
}

void SourceRootNode::GetNodeText(const std::uint32_t& /*column*/, std::u16string& /*out*/) const {}

void SourceRootNode::BuildChildList() {}

void SourceRootNode::ListenToMessage(const vell::selection::SelectionChangeMessage& message) {
    filter->ProjectChosen();
    Tell(SourceTreeMessage::Kind::kProjectChange);
    ClearTree();
    CloseProject();
    const vell::sharedui::UIShellFileNode* file = FirstSelectedFile(message.GetNodes());
    if (file == nullptr) {
        return;
    }
    if (message.IsFromKeyboard() && moxui::backend::BackgroundWork::Current().RunsInBackground()) {
        // The tree is already empty: it never shows a project other than the one selected.
        keyboardRest.Arm([link = link] {
            if (SourceRootNode* root = link->Get()) {
                root->NotifyWork();
                root->FollowFileSelection();
            }
        });
        NotifyWork();
        return;
    }
    OpenProject(file->GetFile());
}

void SourceRootNode::FollowFileSelection() {
    if (fileSelectionManager == nullptr) {
        return;
    }
    const vell::sharedui::UIShellFileNode* file =
        FirstSelectedFile(fileSelectionManager->SelectedSelectables());
    if (file == nullptr) {
        return;
    }
    filter->ProjectChosen();
    ClearTree();
    CloseProject();
    OpenProject(file->GetFile());
}

const vell::sharedui::UIShellFileNode* SourceRootNode::FirstSelectedFile(
    const std::vector<vell::selection::Node*>& nodes) const {
    for (vell::selection::Node* node : nodes) {
        auto* fileNode = dynamic_cast<vell::sharedui::UIShellFileNode*>(node);
        if (fileNode != nullptr && fileSelectionManager != nullptr &&
            fileSelectionManager->Selected(node)) {
            return fileNode;
        }
    }
    return nullptr;
}

void SourceRootNode::OpenProject(const moxcore::filesupport::File& file) {
    using Opening = std::shared_ptr<ProjectOpening>;
    paneMessage.clear();
    AbandonOpen();
    auto opening = std::make_shared<ProjectOpening>(servers, file);
    pendingOpen = opening;
    // Without a backend the completion runs inside Start, before the action is assigned:
    // FinishOpen goes by pendingOpen, never by the action.
    openAction = moxui::backend::BackgroundWork::Current().Start<Opening>(
        backgroundOwner,
        [opening](const moxui::backend::BackgroundWork::Cancellation& cancellation) {
            opening->Run(cancellation.GetFlag());
            return opening;
        },
        [this](Opening& opened) { FinishOpen(opened); },
        [](Opening& late) { late->CloseLateProject(); });
    NotifyWork();
}

void SourceRootNode::FinishOpen(const std::shared_ptr<ProjectOpening>& opening) {
    if (opening != pendingOpen) {
        return;  // abandoned: its project was closed by whoever came second
    }
    pendingOpen.reset();
    TakeInOpening(*opening);
    NotifyWork();
}

void SourceRootNode::TakeInOpening(const ProjectOpening& opening) {
    if (opening.WasOpened()) {
        project = opening.GetProject();
    }
    // The entries of the items read before any failure, as the walk on this thread makes them;
    // an item that fails here comes before a failure of the walk that followed it.
    std::optional<tessel::LinkError> error;
    if (opening.HasTopContainer()) {
        AddEntries(opening.GetItems(), opening.GetExtensions(), error);
    }
    if (!error) {
        error = opening.GetError();
    }
    if (error) {
        FailOpen(*error, opening.GetFile(), opening.WasOpened() ? &opening.GetServer() : nullptr);
        return;
    }
    projectFile = opening.GetProjectFile();
    extensions = opening.GetExtensions();
    NoteEmptyProject();
    PrepareSearch();
    filter->ProjectShown();
}

void SourceRootNode::PrepareSearch() const {
    // The server readies the shown project for the search field off the UI thread, so that
    // the first search costs what a later one does. It is only a head start: a failure (the
    // project closed meanwhile, the server gone) is for the search itself to meet.
    const moxui::backend::BackgroundWork work = moxui::backend::BackgroundWork::Current();
    if (!work.RunsInBackground()) {
        return;  // nothing to get ahead of on this thread
    }
    work.RunAhead([shown = project] {
        try {
            shown.PrepareSearch();
        } catch (const tessel::LinkError&) {
        }
    });
}

bool SourceRootNode::AddEntries(const std::vector<tessel::Item>& items,
                                const ProjectExtensions& extensions,
                                std::optional<tessel::LinkError>& error) {
    try {
        AppendEntries(items, this, GetSelJunction(), GetTreeControl(), GetTrackView(), this,
                      extensions);
    } catch (const tessel::LinkError& linkError) {
        if (!error) {
            error = linkError;
        }
        return false;
    }
    return true;
}

void SourceRootNode::FailOpen(const tessel::LinkError& error,
                              const moxcore::filesupport::File& file,
                              const tessel::Server* opener) {
    if (opener != nullptr) {
        AbandonProject(*opener);
    }
    projectFile = moxcore::filesupport::File();
    RemoveAllChildren();
    paneMessage = OpenFailureMessage(error, file);
    ReportFailure({SourceTreeFailure::Step::kOpen, error, file});
}

void SourceRootNode::NoteEmptyProject() {
    if (CountChildren() == 0) {
        paneMessage = EmptyProjectMessage();
    }
}

void SourceRootNode::AbandonPendingWork() {
    // The search goes with the tree it was for; its text stays for the next project.
    if (filter) {
        filter->Forget();
    }
    AbandonOpen();
    if (keyboardRest.IsWaiting()) {
        keyboardRest.Cancel();
        NotifyWork();
    }
    if (pendingExpansions > 0) {
        pendingExpansions = 0;
        NotifyWork();
    }
    ++treeGeneration;
}

void SourceRootNode::AbandonOpen() {
    if (!pendingOpen) {
        return;
    }
    pendingOpen.reset();
    // A project it opens all the same is closed by the action's discard step.
    openAction.Cancel();
    NotifyWork();
}

bool SourceRootNode::IsLoading() const {
    return pendingOpen != nullptr || pendingExpansions > 0 || keyboardRest.IsWaiting();
}

bool SourceRootNode::IsOpening(std::size_t& itemsRead) const {
    if (!pendingOpen) {
        return false;
    }
    itemsRead = pendingOpen->GetItemsRead();
    return true;
}

std::uint64_t SourceRootNode::BeginExpansion() {
    ++pendingExpansions;
    NotifyWork();
    return treeGeneration;
}

void SourceRootNode::EndExpansion(std::uint64_t generation) {
    if (generation == treeGeneration && pendingExpansions > 0) {
        --pendingExpansions;
        NotifyWork();
    }
}

void SourceRootNode::ReportFailure(const SourceTreeFailure& failure) {
    notifier.BroadcastMessage({SourceTreeMessage::Kind::kFailure, &failure});
}

bool SourceRootNode::GetProjectFile(moxcore::filesupport::File& file) const {
    file = projectFile;
    return file.Exists();
}

void SourceRootNode::CloseProject() {
    AbandonPendingWork();
    try {
        if (!projectFile.Exists()) {
            return;
        }
        const tessel::Server server = FindServerForProject(servers, projectFile);
        server.CloseProject(project);
        projectFile = moxcore::filesupport::File();
        project.UnLink();
    } catch (const tessel::LinkError&) {
        // Closing is best effort: the project and its file stay as they were.
    }
}

void SourceRootNode::ReopenProject() {
    const moxcore::filesupport::File file = projectFile;
    ClearTree();
    CloseProject();
    OpenProject(file);
}

void SourceRootNode::AbandonProject(const tessel::Server& server) {
    try {
        server.CloseProject(project);
    } catch (const tessel::LinkError&) {
        // The open already failed and is reported; a failing close adds nothing to tell.
    }
    project.UnLink();
}

void SourceRootNode::SearchFailed(const tessel::LinkError& error) {
    ReportFailure({SourceTreeFailure::Step::kSearch, error, projectFile});
}

void SourceRootNode::ClearTree() {
    if (!paneMessage.empty()) {
        paneMessage.clear();
        NotifyWork();
    }
    AbandonPendingWork();
    if (vell::hierarchyview::TreeControlBase* tree = GetTreeControl()) {
        tree->SetFocusItem(nullptr, true);
    }
    RemoveAllChildren();
}

}  // namespace tesselui
