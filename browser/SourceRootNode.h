#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "browser/KeyboardRest.h"
#include "browser/ProjectExtensions.h"
#include "browser/SourceTreeMessage.h"
#include "browser/UiLink.h"
#include "browser/ViewNodeBase.h"
#include "moxcore/filesupport/File.h"
#include "moxui/backend/BackgroundAction.h"
#include "moxui/backend/BackgroundOwner.h"
#include "tessel/LinkError.h"
#include "tessel/Project.h"
#include "tessel/Server.h"
#include "tesselui/ImportTypes.h"
#include "vell/messaging/Listener.h"
#include "vell/selection/SelectionChangeMessage.h"

namespace vell::selection {
class Manager;
class Node;
}  // namespace vell::selection
namespace vell::sharedui {
class UIShellFileNode;
}

namespace tessel {
class Item;
}

namespace tesselui {

class ProjectOpening;
class SourceFilter;

// The root of one source tree. It owns the project it shows: it opens it (one entry per item
// of the project's top container), closes it, opens it again when its server was lost, and
// follows a file browser's selection so that selecting a project file there shows that project.
//
// It keeps no server: whenever it needs one it finds it again from its copy of the server list
// and the project file. Without a project, `projectFile` is empty, the project handle unlinked
// and the root has no children. Destroying the root closes its project.
class SourceRootNode
    : public ViewNodeBase,
      public vell::messaging::Listener<const vell::selection::SelectionChangeMessage&> {
public:
    // `fileSelectionManager` is the file browser's selection manager (not owned); the root
    // starts without a project.
    SourceRootNode(const ServerList& servers, const vell::hierarchyview::ENodeState& state,
                   vell::hierarchyview::HierarchyEntryBase* parent,
                   vell::sharedui::UIShellSelectionJunction& junction,
                   vell::hierarchyview::TreeControlBase* treeControl,
                   vell::trackview::TrackView* trackView,
                   vell::selection::Manager* fileSelectionManager);
    ~SourceRootNode() override;

    // No image; the root is never a row.
    ImagePtr GetNodeImage() const override;
    // Leaves `out` as it was.
    void GetNodeText(const std::uint32_t& column, std::u16string& out) const override;
    // Adds nothing: the root's children come from OpenProject.
    void BuildChildList() override;

    // Clears the tree and closes the shown project, then opens the first node of the message
    // that is a file node still selected in the file browser (none: nothing is opened). A
    // change made with the keys opens only once the keys have rested (KeyboardRest), and then
    // the file selected at that moment, so that walking past files opens none of them.
    // Before the tree is cleared it tells kProjectChange (the dialog clears its search field
    // on it).
    void ListenToMessage(const vell::selection::SelectionChangeMessage& message) override;
    // Shows the file the browser has selected now, as a change to it would; nothing when no
    // file is selected there. For a root that starts listening after the browser's selection
    // was made.
    void FollowFileSelection();

    // Opens `file` on the server that FindServerForProject gives for it and adds an entry for
    // each item of its top container. The caller clears the tree and closes any earlier project
    // first. On a link error the tree stays empty, `projectFile` empty, a project opened on the
    // way is closed again, and the failure is reported (kFailure, its step kOpen).
    //
    // With a current display backend the open and the reading of the items run on its workers
    // and the entries appear when the result comes back through the modal loop; meanwhile the
    // tree is empty and IsLoading is true. Without one it all happens before this returns.
    void OpenProject(const moxcore::filesupport::File& file);
    // Drops a pending open, every pending expansion and the search: their results are never
    // shown, and a project that opens after this is closed at once. Closing the project does it
    // first.
    void AbandonPendingWork();
    // True while an open or an expansion for this tree is pending, or an open waits for the
    // keys to rest.
    bool IsLoading() const;
    // True while an open is pending; `itemsRead` then says how many items it has read so far.
    bool IsOpening(std::size_t& itemsRead) const;
    // What the pane says instead of rows: why the chosen project could not be opened, or that
    // it has no sources; empty otherwise. It changes only with a kWork message.
    const std::u16string& GetPaneMessage() const { return paneMessage; }

    // Where the tree tells what changed (SourceTreeMessage): kWork whenever IsLoading or the
    // pane message may have changed, kSearch for the filter, kProjectChange, and kFailure for
    // a failure of the root or of any entry below it, which the view presents. The view
    // listens; an entry never presents a failure itself.
    SourceTreeNotifier& GetNotifier() { return notifier; }
    void Tell(SourceTreeMessage::Kind kind) { notifier.BroadcastMessage({kind}); }
    void ReportFailure(const SourceTreeFailure& failure);

    // For container entries: an expansion starts and ends. The generation names the tree an
    // expansion belongs to; one of an earlier tree is not shown.
    std::uint64_t BeginExpansion();
    void EndExpansion(std::uint64_t generation);
    bool IsCurrentGeneration(std::uint64_t generation) const {
        return generation == treeGeneration;
    }
    // The link a container entry follows back to the root; cut when the root goes.
    const std::shared_ptr<UiLink<SourceRootNode>>& GetLink() const { return link; }
    // Copies the shown project's file into `file`; true when that file exists.
    bool GetProjectFile(moxcore::filesupport::File& file) const;
    // Closes the project on its server when its file still exists; a link error leaves project
    // and file as they were and is not reported.
    void CloseProject();
    // Drops every entry, closes the project and opens the same file again.
    void ReopenProject();

    // The tree's search (SourceFilter): its text filters the entries shown while it is not
    // empty. Always there.
    SourceFilter& GetFilter() { return *filter; }
    const SourceFilter& GetFilter() const { return *filter; }
    // For the filter: the project shown (unlinked when none), whether an open is pending, the
    // shown project's extension list, and a search that failed for good (the filter reopens
    // the project itself for a first lost server), reported as a failure of the kSearch step.
    const tessel::Project& GetProject() const { return project; }
    bool IsOpening() const { return pendingOpen != nullptr; }
    const ProjectExtensions& GetExtensions() const { return extensions; }
    void SearchFailed(const tessel::LinkError& error);

private:
    // The UI-thread half of an open.
    void FinishOpen(const std::shared_ptr<ProjectOpening>& opening);
    void TakeInOpening(const ProjectOpening& opening);
    // Makes the entries of the items read; false when the link service failed on the way
    // (the error in `error`).
    bool AddEntries(const std::vector<tessel::Item>& items, const ProjectExtensions& extensions,
                    std::optional<tessel::LinkError>& error);
    void FailOpen(const tessel::LinkError& error, const moxcore::filesupport::File& file,
                  const tessel::Server* opener);
    void NotifyWork() { Tell(SourceTreeMessage::Kind::kWork); }
    // After an open that succeeded: says so when the project shows no sources at all.
    void NoteEmptyProject();
    void AbandonOpen();
    // Readies the server for searches of the shown project, in the background.
    void PrepareSearch() const;

    // Closes a project that OpenProject opened but could not show, ignoring a failure of that
    // close, and unlinks the handle.
    void AbandonProject(const tessel::Server& server);
    // Empties the tree as ListenToMessage and ReopenProject start: focus, then children.
    void ClearTree();
    // The first of `nodes` that is a file still selected in the browser; null when none is.
    const vell::sharedui::UIShellFileNode* FirstSelectedFile(
        const std::vector<vell::selection::Node*>& nodes) const;

    ServerList servers;
    tessel::Project project;
    moxcore::filesupport::File projectFile;
    ProjectExtensions extensions;                    // the shown project's server's
    vell::selection::Manager* fileSelectionManager;  // not owned; the file browser's

    std::shared_ptr<ProjectOpening> pendingOpen;      // null when no open is pending
    moxui::backend::BackgroundOwner backgroundOwner;  // its work's completions need the root
    moxui::backend::BackgroundAction openAction;      // the open of pendingOpen
    std::uint64_t treeGeneration = 1;                 // changes whenever the tree is emptied
    std::size_t pendingExpansions = 0;                // of the current generation
    std::u16string paneMessage;
    SourceTreeNotifier notifier;
    KeyboardRest keyboardRest;  // an open waiting for the browser's keys to rest
    std::shared_ptr<UiLink<SourceRootNode>> link = UiLink<SourceRootNode>::Make(this);
    std::unique_ptr<SourceFilter> filter;
};

}  // namespace tesselui
