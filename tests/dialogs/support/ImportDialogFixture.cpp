/*
 * Builds the surroundings in which the dialog tests run and plays the person who operates a
 * dialog. The fixture's constructor fills a fresh folder and makes it the file browser's default
 * root, which has to happen before a dialog is made. The Make functions then construct dialogs
 * that share the fixture's outputs, and Run installs a driver callback before entering the modal
 * loop. Inside that loop the callback wraps the running dialog in a person object and hands it to
 * the test's drive function.
 */
#include "support/ImportDialogFixture.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

#include "moxcore/filesupport/Dir.h"
#include "moxcore/filesupport/File.h"
#include "moxui/ui/UI_Node.h"
#include "tessel/BuiltInServers.h"
#include "tesselui/SelectTesselSourceDialog.h"
#include "tesselui/ServerLookup.h"
#include "vell/trackview/TrackView.h"

namespace dialogs_test {

namespace {

std::filesystem::path SamplesFolder() {
    // Without the variable the folder is "samples" relative to the working directory, so the tests
    // then depend on where they are started.
    const char* samples = std::getenv("TESSEL_SAMPLES");
    return samples != nullptr ? std::filesystem::path(samples) : std::filesystem::path("samples");
}

std::filesystem::path MakeFreshFolder() {
    static std::atomic<int> counter{0};
    // The process id keeps test processes running side by side apart, and the counter separates
    // fixtures within one process: process 4321 gets tessel-dialog-4321-0, then
    // tessel-dialog-4321-1. Process ids are reused, so a folder left by an earlier run is removed
    // first.
    const auto path =
        std::filesystem::temp_directory_path() /
        ("tessel-dialog-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// An address inside the library that defines this function, from which the resource manager finds
// the library whose layouts to load. Any function defined there would serve.
const void* LibraryAddress() {
    return reinterpret_cast<const void*>(&tesselui::FindServerForProject);
}

}  // namespace

// The two tree helpers are built on `driver`, so it must stay declared before them. The folder's
// row text is read from the first row, because it depends on the fresh folder's name; with no rows
// it stays empty.
ImportDialogPerson::ImportDialogPerson(tesselui::TesselImportDialog& dialog,
                                       moxui::ui::UI_Dialog& running)
    : driver(running),
      browser(driver, ImportDialogTest::Browser(dialog)),
      tree(driver, *dialog.GetTesselTrackView()) {
    const auto& geometry = ImportDialogTest::Browser(dialog).GetGeometry();
    if (geometry.RowCount() > 0) {
        folderRow = RowText(*geometry.EntryAtRow(0));
    }
}

RowPath ImportDialogPerson::ProjectFile(const std::u16string& name) const {
    return {folderRow, name};
}

void ImportDialogPerson::PickProject(const std::u16string& name) {
    browser.Click(ProjectFile(name));
}

ImportDialogTest::ImportDialogTest()
    : folder(MakeFreshFolder()),
      resources(moxui::utility::OS_ResourceManager::ForAddress(LibraryAddress())) {
    // A missing sample makes copy_file throw, which fails the test before any dialog exists.
    for (const char* name : {"Edit.vireoproj", "Trailer.kinemoproj"}) {
        std::filesystem::copy_file(SamplesFolder() / name, folder / name);
    }
    std::ofstream(folder / "Notes.txt") << "not a project\n";
    // A static setting that outlasts this fixture; each new fixture replaces it with its own
    // folder.
    vell::sharedui::UIShellTrackView::SetDefaultRootFolders({moxcore::filesupport::Dir(folder)});
}

ImportDialogTest::~ImportDialogTest() {
    // The error_code overload reports failure without a filesystem exception, which must not
    // escape a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

tesselui::ServerList ImportDialogTest::BuiltInServers() {
    const std::vector<tessel::Server> builtIn = tessel::GetBuiltInServers();
    // The numbers differ from the list positions 0 and 1, so code that confuses the two shows up
    // in tests.
    return {{builtIn.at(0), 7}, {builtIn.at(1), -3}};
}

ImportDialogTest::DialogPtr ImportDialogTest::MakeDialog(
    tesselui::ServerList& servers, moxcore::proplist::PropList* dialogSettings,
    moxcore::geom::PointF origin) {
    // The server, project and selection passed here are the fixture's members, so dialogs made in
    // one test share them.
    DialogPtr dialog(new Dialog(servers, server, project, selection, nullptr, &resources,
                                "ImportLiveCompDlog", u"Import Tessel Source", dialogSettings,
                                nullptr, true, origin));
    checkers.push_back(std::make_unique<testsupport::TreeInvariantChecker>(Browser(*dialog)));
    checkers.push_back(
        std::make_unique<testsupport::TreeInvariantChecker>(*dialog->GetTesselTrackView()));
    return dialog;
}

ImportDialogTest::DialogPtr ImportDialogTest::MakeSelectDialog(
    tesselui::ServerList& servers, const std::filesystem::path& projectFile) {
    return DialogPtr(new tesselui::SelectTesselSourceDialog(
        servers, selection, nullptr, &resources, "SelectCompDlog", u"Import Tessel Source",
        &settings, moxcore::filesupport::File(projectFile), nullptr, true, {}));
}

std::int32_t ImportDialogTest::Run(Dialog& dialog, const Drive& drive) {
    // Must be set before RunModal, which returns only when the dialog has closed. The callback
    // holds `dialog` and `drive` by reference, and both last through that call.
    backend.SetDriver([&](moxui::ui::UI_Dialog& running) {
        EXPECT_EQ(&running, &dialog);
        ImportDialogPerson person(dialog, running);
        drive(person);
    });
    return dialog.RunModal();
}

vell::sharedui::UIShellTrackView& ImportDialogTest::Browser(Dialog& dialog) {
    vell::trackview::TrackView* track =
        Dialog::GetTrackViewForNode(dialog.GetNodeForID("ShellView").get());
    // Returning a reference leaves no way to report a missing browser, so each failed step throws,
    // which ends the test with a message.
    if (track == nullptr || track->GetOverlays().empty()) {
        throw std::runtime_error("the dialog has no file browser");
    }
    auto* browser = dynamic_cast<vell::sharedui::UIShellTrackView*>(track->GetOverlays().front());
    if (browser == nullptr) {
        throw std::runtime_error("the browser's first overlay is not the file browser");
    }
    return *browser;
}

moxcore::geom::RectF ImportDialogTest::LocalRect(const Dialog& dialog, const std::string& id) {
    const moxui::ui::UI_Node::ConstPtr node = dialog.GetNodeForID(id);
    // Checked here so that a mistyped id is named in the failure.
    if (!node) {
        throw std::runtime_error("no node " + id);
    }
    return node->UI_GetLocalRectF(true);
}

bool ImportDialogTest::OkEnabled(const Dialog& dialog) {
    return dialog.GetNodeForID("OkButton")->UI_IsEnabled();
}

}  // namespace dialogs_test
