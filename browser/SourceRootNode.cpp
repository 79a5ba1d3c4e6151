#include "browser/SourceRootNode.h"

#include <memory>
#include <string>
#include <vector>

#include "browser/AddChildEntries.h"
#include "import/ErrorReporting.h"
#include "import/ServerLookup.h"
#include "tessel/Container.h"
#include "tessel/LinkError.h"
#include "tessel/Server.h"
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
      fileSelectionManager(fileSelectionManager) {}

SourceRootNode::~SourceRootNode() {
    CloseProject();
}

ViewNodeBase::ImagePtr SourceRootNode::GetNodeImage() const {
    return {};
}

void SourceRootNode::GetNodeText(const std::uint32_t& /*column*/, std::u16string& /*out*/) const {}

void SourceRootNode::BuildChildList() {}

void SourceRootNode::ListenToMessage(const vell::selection::SelectionChangeMessage& message) {
    ClearTree();
    CloseProject();
    for (vell::selection::Node* node : message.GetNodes()) {
        auto* fileNode = dynamic_cast<vell::sharedui::UIShellFileNode*>(node);
        if (fileNode != nullptr && fileSelectionManager != nullptr &&
            fileSelectionManager->Selected(node)) {
            OpenProject(fileNode->GetFile());
            break;
        }
    }
}

void SourceRootNode::OpenProject(const moxcore::filesupport::File& file) {
    tessel::Server server;
    bool opened = false;
    try {
        server = FindServerForProject(servers, file);
        project = server.OpenProject(file);
        opened = true;
        tessel::Item rootItem = project.GetRootItem();
        tessel::Container topContainer(rootItem);
        if (topContainer.IsLinked()) {
            const ProjectExtensions extensions =
                std::make_shared<const std::vector<std::u16string>>(server.GetProjectExtensions());
            AddChildEntries(topContainer, this, GetSelJunction(), GetTreeControl(), GetTrackView(),
                            this, extensions);
        }
        projectFile = project.GetFile();
    } catch (tessel::LinkError& error) {
        if (opened) {
            AbandonProject(server);
        }
        projectFile = moxcore::filesupport::File();
        RemoveAllChildren();
        ReportLinkError(error, {"open project", file});
    }
}

bool SourceRootNode::GetProjectFile(moxcore::filesupport::File& file) const {
    file = projectFile;
    return file.Exists();
}

void SourceRootNode::CloseProject() {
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

void SourceRootNode::ClearTree() {
    if (vell::hierarchyview::TreeControlBase* tree = GetTreeControl()) {
        tree->SetFocusItem(nullptr, true);
    }
    RemoveAllChildren();
}

}  // namespace tesselui
