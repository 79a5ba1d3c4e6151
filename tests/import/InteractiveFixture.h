#pragma once

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>
#include <filesystem>
#include <functional>
#include <optional>

#include "moxcore/proplist/PropList.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/ui/OS_Window.h"
#include "support/TreeRows.h"
#include "tesselui/ImportTypes.h"
#include "tesselui/TesselImportDialog.h"
#include "vell/uisupport/DisplayBackendAlertPresenter.h"

namespace tesselui::testing {

// The person in front of the dialog an entry point opened.
struct DialogPerson {
    DialogPerson(TesselImportDialog& dialog, moxui::ui::UI_Dialog& running);

    // Clicks the project file in the browser (the fixture's folder is its only root).
    void PickProject(const std::u16string& name);
    void Ok() { driver.ClickNode("OkButton"); }
    void Cancel() { driver.ClickNode("CancelButton"); }

    TesselImportDialog& dialog;
    moxui::backend::HeadlessDriver driver;
    std::optional<testsupport::TreeRowPerson> browser;  // none when the browser is hidden
    testsupport::TreeRowPerson tree;
};

// The host side of an interactive entry point: a headless backend whose driver is the test, a
// host window for the dialogs to open over, the file browser confined to a fresh folder with
// copies of Trailer.kinemoproj and Edit.vireoproj, fresh embedded servers and the alerts shown.
class InteractiveTest : public ::testing::Test {
protected:
    using Drive = std::function<void(DialogPerson&)>;

    InteractiveTest();
    ~InteractiveTest() override;

    // The person for the next dialog; a dialog that is still open afterwards is cancelled.
    void WhenShown(Drive drive);
    // How many dialogs were shown since the fixture was made.
    int DialogsShown() const { return dialogsShown; }
    std::size_t AlertCount() const { return backend.GetAlerts().size(); }
    std::size_t OpenProjects() const;
    std::filesystem::path FilePath(const std::string& name) const { return folder / name; }

    std::filesystem::path folder;
    moxui::backend::HeadlessBackend backend;
    std::optional<moxui::backend::ScopedDisplayBackend> current;
    boost::intrusive_ptr<moxui::ui::OS_Window> hostWindow;
    ServerList servers;
    moxcore::proplist::PropList settings;

private:
    Drive drive;
    int dialogsShown = 0;
    // Alerts go to the headless backend, which records them.
    std::optional<vell::uisupport::DisplayBackendAlertPresenter> alerts;
};

}  // namespace tesselui::testing
