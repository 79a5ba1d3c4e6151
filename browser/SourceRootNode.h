#pragma once

#include "browser/ViewNodeBase.h"
#include "import/ImportTypes.h"
#include "moxcore/filesupport/File.h"
#include "tessel/Project.h"
#include "vell/messaging/Listener.h"
#include "vell/selection/SelectionChangeMessage.h"

namespace vell::selection {
class Manager;
}

namespace tesselui {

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
    // that is a file node still selected in the file browser (none: nothing is opened).
    void ListenToMessage(const vell::selection::SelectionChangeMessage& message) override;

    // Opens `file` on the server that FindServerForProject gives for it and adds an entry for
    // each item of its top container. The caller clears the tree and closes any earlier project
    // first. On a link error the tree stays empty, `projectFile` empty, a project opened on the
    // way is closed again, and the link-service alert is shown.
    void OpenProject(const moxcore::filesupport::File& file);
    // Copies the shown project's file into `file`; true when that file exists.
    bool GetProjectFile(moxcore::filesupport::File& file) const;
    // Closes the project on its server when its file still exists; a link error leaves project
    // and file as they were and is not reported.
    void CloseProject();
    // Drops every entry, closes the project and opens the same file again.
    void ReopenProject();

private:
    // Closes a project that OpenProject opened but could not show, ignoring a failure of that
    // close, and unlinks the handle.
    void AbandonProject(const tessel::Server& server);
    // Empties the tree as ListenToMessage and ReopenProject start: focus, then children.
    void ClearTree();

    ServerList servers;
    tessel::Project project;
    moxcore::filesupport::File projectFile;
    vell::selection::Manager* fileSelectionManager;  // not owned; the file browser's
};

}  // namespace tesselui
