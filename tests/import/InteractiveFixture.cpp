/*
 * Sets up a private sample folder, a headless display and the built-in servers, then lets a test
 * act as the user of each import dialog. The backend calls the driver lambda for a dialog, which
 * wraps it in a DialogPerson and hands that to the function set by WhenShown.
 */
#include "InteractiveFixture.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "moxcore/filesupport/Dir.h"
#include "support/OpenProjects.h"
#include "tessel/BuiltInServers.h"
#include "tesselui/TesselTrackView.h"
#include "vell/sharedui/UIShellTrackView.h"
#include "vell/trackview/TrackView.h"

namespace tesselui::testing {

namespace {

// The browser is the first overlay of the "ShellView" track. The result is null if the track or
// overlay is absent or the overlay has another type.
vell::sharedui::UIShellTrackView* BrowserOf(TesselImportDialog& dialog) {
    auto* track = TesselImportDialog::GetTrackViewForNode(dialog.GetNodeForID("ShellView").get());
    if (track == nullptr || track->GetOverlays().empty()) {
        return nullptr;
    }
    return dynamic_cast<vell::sharedui::UIShellTrackView*>(track->GetOverlays().front());
}

}  // namespace

DialogPerson::DialogPerson(TesselImportDialog& dialog, moxui::ui::UI_Dialog& running)
    : dialog(dialog), driver(running), tree(driver, *dialog.GetTesselTrackView()) {
    // The null test comes first, so the node is dereferenced only once BrowserOf has found a
    // browser through it.
    if (auto* shell = BrowserOf(dialog);
        shell != nullptr && dialog.GetNodeForID("ShellView")->UI_IsVisible()) {
        browser.emplace(driver, *shell);
    }
}

void DialogPerson::PickProject(const std::u16string& name) {
    ASSERT_TRUE(browser.has_value()) << "the dialog has no visible file browser";
    const auto& geometry = BrowserOf(dialog)->GetGeometry();
    ASSERT_GT(geometry.RowCount(), 0u);
    // The root folder is row 0, and its displayed text is the first step of the path to click,
    // followed by the file name.
    const std::u16string folderRow = testsupport::RowText(*geometry.EntryAtRow(0));
    browser->Click({folderRow, name});
}

InteractiveTest::InteractiveTest() {
    static std::atomic<int> counter{0};
    // The process id separates parallel test processes, and the counter separates fixtures within
    // one process.
    folder = std::filesystem::temp_directory_path() /
             ("tessel-interactive-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process id can recur, so leftovers of an earlier run are cleared first; copy_file would
    // fail on an existing file.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path samples = std::getenv("TESSEL_SAMPLES");
    for (const char* name : {"Edit.vireoproj", "Trailer.kinemoproj"}) {
        std::filesystem::copy_file(samples / name, folder / name);
    }
    vell::sharedui::UIShellTrackView::SetDefaultRootFolders({moxcore::filesupport::Dir(folder)});

    current.emplace(backend);
    alerts.emplace();
    backend.SetDriver([this](moxui::ui::UI_Dialog& running) {
        // Counted before the cast and even when no drive is set, so DialogsShown() covers every
        // dialog that reaches the driver.
        ++dialogsShown;
        auto* dialog = dynamic_cast<TesselImportDialog*>(&running);
        ASSERT_NE(dialog, nullptr);
        if (drive) {
            DialogPerson person(*dialog, running);
            drive(person);
        }
    });
    hostWindow.reset(new moxui::ui::OS_Window);
    hostWindow->SetDrawSupplier(backend.GetDrawSupplier());

    std::int32_t number = 7;
    for (const auto& server : tessel::GetBuiltInServers()) {
        // The numbers fall by ten per server: 7, then -3, then -13.
        servers.emplace_back(server, number);
        number -= 10;
    }
}

InteractiveTest::~InteractiveTest() {
    std::filesystem::remove_all(folder);
}

void InteractiveTest::WhenShown(Drive newDrive) {
    // Stays in place for all later dialogs until it is replaced.
    drive = std::move(newDrive);
}

std::size_t InteractiveTest::OpenProjects() const {
    return testsupport::OpenProjects(servers);
}

}  // namespace tesselui::testing
