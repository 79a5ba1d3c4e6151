// The interactive import: the import dialog, modal over a window of the host, in each of its
// three forms. With a display (DISPLAY set) the dialog is a real window; without one this
// program runs headless, where a dialog nobody drives is cancelled at once.
//
//   interactive_import [project|file|callback]
#include <moxcore/proplist/PropList.h>
#include <moxcore/utility/UnicodeString.h>
#include <moxui/backend/HeadlessBackend.h>
#include <moxui/backend/WindowBackend.h>
#include <moxui/ui/OS_Window.h>
#include <tessel/BuiltInServers.h>
#include <tessel/Project.h>
#include <tesselui/Diagnostics.h>
#include <tesselui/ImportTypes.h>
#include <tesselui/InteractiveImport.h>

#include <boost/intrusive_ptr.hpp>
#include <iostream>
#include <memory>
#include <string>

namespace {

void PrintSelection(const tesselui::SourceSelection& selection) {
    for (const auto& [id, name] : selection) {
        std::cout << "  " << id.ToString() << ' ' << moxcore::utility::UTF16to8(name) << '\n';
    }
}

class PrintingImport : public tesselui::TesselImportFunc {
public:
    void Import(tessel::Server& server, moxcore::filesupport::File& projectFile,
                tesselui::SourceSelection& selection) override {
        std::cout << "imported from " << moxcore::utility::UTF16to8(server.GetServerName()) << ": "
                  << moxcore::utility::UTF16to8(projectFile.GetPath()) << '\n';
        PrintSelection(selection);
        called = true;
    }
    bool called = false;
};

// Runs one form; true when the user confirmed.
bool RunForm(const std::string& form, tesselui::ServerList& servers, moxui::ui::UI_Node* parent,
             moxcore::proplist::PropList& settings) {
    if (form == "project") {
        tessel::Server server;
        tessel::Project project;
        tesselui::SourceSelection selection;
        if (!tesselui::ImportTesselSource(servers, parent, &settings, server, project, selection)) {
            return false;
        }
        std::cout << "imported from the open project "
                  << moxcore::utility::UTF16to8(project.GetFile().GetPath()) << '\n';
        PrintSelection(selection);
        // The project form leaves the project open: the host closes it through its server.
        server.CloseProject(project);
        return true;
    }
    if (form == "file") {
        tessel::Server server;
        moxcore::filesupport::File projectFile;
        tesselui::SourceSelection selection;
        if (!tesselui::ImportTesselSource(servers, parent, &settings, server, projectFile,
                                          selection)) {
            return false;
        }
        std::cout << "imported from " << moxcore::utility::UTF16to8(projectFile.GetPath()) << '\n';
        PrintSelection(selection);
        return true;
    }
    // The callback form returns nothing: a confirmed choice goes to the callback.
    PrintingImport callback;
    tesselui::ImportTesselSource(servers, parent, callback, &settings);
    return callback.called;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string form = argc > 1 ? argv[1] : "callback";
    if (argc > 2 || (form != "project" && form != "file" && form != "callback")) {
        std::cerr << "usage: interactive_import [project|file|callback]\n";
        return 2;
    }
    // The causes of the library's alerts, on this host's stderr.
    tesselui::StderrDiagnosticsSink diagnostics;
    tesselui::SetDiagnosticsSink(&diagnostics);

    // A display backend must be current while the library's dialogs run: a window backend
    // when there is a display, else the headless one.
    std::unique_ptr<moxui::backend::DisplayBackend> backend = moxui::backend::CreateWindowBackend();
    if (!backend) {
        backend = std::make_unique<moxui::backend::HeadlessBackend>();
    }
    const moxui::backend::ScopedDisplayBackend current(*backend);

    // The window parent the dialog opens over: the host's main window, drawing through the
    // backend. Toolkit objects are reference counted; the intrusive pointer owns this one.
    const boost::intrusive_ptr<moxui::ui::OS_Window> mainWindow(new moxui::ui::OS_Window);
    mainWindow->UI_SetTitle(u"My host");
    mainWindow->SetDrawSupplier(backend->GetDrawSupplier());
    mainWindow->UI_SetGlobalStructureRect({0, 0, 1280, 800});

    tesselui::ServerList servers;
    for (const tessel::Server& server : tessel::GetBuiltInServers()) {
        servers.emplace_back(server, 0);
    }
    // The dialog keeps its window rectangle and the browser's folders here; a real host
    // stores this list with its other settings (moxcore/proplist/PropListXML.h).
    moxcore::proplist::PropList settings;

    const bool confirmed = RunForm(form, servers, mainWindow.get(), settings);
    std::cout << form << " form: " << (confirmed ? "confirmed" : "cancelled") << '\n';
    return 0;
}
