// Lets the user pick sources of one project the host already knows, in the one-pane select
// dialog over a window of the host. Without a display the dialog is cancelled at once.
//
//   select_sources PROJECT_FILE
#include <moxcore/proplist/PropList.h>
#include <moxui/backend/HeadlessBackend.h>
#include <moxui/backend/WindowBackend.h>
#include <moxui/ui/OS_Window.h>
#include <tessel/BuiltInServers.h>
#include <tesselui/Diagnostics.h>
#include <tesselui/ImportTypes.h>
#include <tesselui/SelectSources.h>
#include <tesselui/ServerLookup.h>

#include <boost/intrusive_ptr.hpp>
#include <iostream>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: select_sources PROJECT_FILE\n";
        return 2;
    }
    std::unique_ptr<moxui::backend::DisplayBackend> backend = moxui::backend::CreateWindowBackend();
    if (!backend) {
        backend = std::make_unique<moxui::backend::HeadlessBackend>();
    }
    const moxui::backend::ScopedDisplayBackend current(*backend);
    const boost::intrusive_ptr<moxui::ui::OS_Window> mainWindow(new moxui::ui::OS_Window);
    mainWindow->SetDrawSupplier(backend->GetDrawSupplier());
    mainWindow->UI_SetGlobalStructureRect({0, 0, 1280, 800});

    tesselui::ServerList servers;
    for (const tessel::Server& server : tessel::GetBuiltInServers()) {
        servers.emplace_back(server, 0);
    }
    const moxcore::filesupport::File project{std::filesystem::path(argv[1])};
    const tessel::Server server = tesselui::FindServerForProject(servers, project);
    if (!server.HasBackend()) {
        std::cerr << "select_sources: no link server opens " << argv[1] << '\n';
        return 1;
    }

    // The causes of the library's alerts, on this host's stderr.
    tesselui::StderrDiagnosticsSink diagnostics;
    tesselui::SetDiagnosticsSink(&diagnostics);
    moxcore::proplist::PropList settings;
    tesselui::SourceIdList chosen;
    // A project the server cannot open shows the link error alert (its cause on stderr) and
    // gives false without showing the dialog.
    const bool confirmed =
        tesselui::SelectSourcesFromProject(server, 0, mainWindow.get(), project, settings, chosen);
    for (const auto& id : chosen) {
        std::cout << id.ToString() << '\n';
    }
    std::cout << (confirmed ? "confirmed" : "cancelled") << ", " << chosen.size() << " source(s)\n";
    return 0;
}
