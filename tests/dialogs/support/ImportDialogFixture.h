#pragma once

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "moxcore/proplist/PropList.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/utility/OS_ResourceManager.h"
#include "support/BackendAlertPresenter.h"
#include "support/TreeInvariantChecker.h"
#include "support/TreeRows.h"
#include "tessel/Project.h"
#include "tessel/Server.h"
#include "tesselui/ImportTypes.h"
#include "tesselui/TesselImportDialog.h"
#include "tesselui/TesselTrackView.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace dialogs_test {

using testsupport::FindShownRow;
using testsupport::RowPath;
using testsupport::RowText;
using testsupport::ShownRows;
using testsupport::TreeRowPerson;

// The person in front of a running import dialog: the driver for buttons, popup and window,
// and the rows of the file browser and of the source tree.
struct ImportDialogPerson {
    ImportDialogPerson(tesselui::TesselImportDialog& dialog, moxui::ui::UI_Dialog& running);

    // The browser row of a file in the fixture's folder (the folder row is the one root).
    RowPath ProjectFile(const std::u16string& name) const;
    // Selects the project file in the browser, which shows its sources in the tree.
    void PickProject(const std::u16string& name);

    moxui::backend::HeadlessDriver driver;
    TreeRowPerson browser;
    TreeRowPerson tree;
    std::u16string folderRow;
};

// An import dialog over the library's own layout, on the headless backend, with the file
// browser confined to a fresh folder holding copies of the sample projects
// (Edit.vireoproj, Trailer.kinemoproj) and a file of no server's type (Notes.txt). Every dialog
// MakeDialog builds has an invariant checker on its file browser and on its source tree.
class ImportDialogTest : public ::testing::Test {
public:
    using Dialog = tesselui::TesselImportDialog;
    using DialogPtr = boost::intrusive_ptr<Dialog>;
    using Drive = std::function<void(ImportDialogPerson&)>;

    static vell::sharedui::UIShellTrackView& Browser(Dialog& dialog);
    static moxcore::geom::RectF LocalRect(const Dialog& dialog, const std::string& id);
    static bool OkEnabled(const Dialog& dialog);

protected:
    ImportDialogTest();
    ~ImportDialogTest() override;

    // Kinemo and Vireo, fresh embedded servers, numbered 7 and -3.
    static tesselui::ServerList BuiltInServers();

    DialogPtr MakeDialog(tesselui::ServerList& servers, moxcore::proplist::PropList* settings,
                         moxcore::geom::PointF origin = {});
    DialogPtr MakeDialog(tesselui::ServerList& servers) { return MakeDialog(servers, &settings); }
    // The select dialog over the library's own layout for `projectFile`.
    DialogPtr MakeSelectDialog(tesselui::ServerList& servers,
                               const std::filesystem::path& projectFile);
    // Runs the dialog modally with `drive` as the person; the dialog is cancelled when the
    // drive ends with it open.
    std::int32_t Run(Dialog& dialog, const Drive& drive);

    std::filesystem::path FilePath(const std::string& name) const { return folder / name; }

    std::filesystem::path folder;
    moxui::backend::HeadlessBackend backend;
    moxui::backend::ScopedDisplayBackend currentBackend{backend};
    testsupport::BackendAlertPresenter alerts{backend};
    // The layouts carried inside libtesselui.so.
    moxui::utility::OS_ResourceManager resources;
    // The creator's outputs and settings.
    tessel::Server server;
    tessel::Project project;
    tesselui::SourceSelection selection;
    moxcore::proplist::PropList settings;
    // One for each tree of each dialog made; a checker outlives its tree harmlessly.
    std::vector<std::unique_ptr<testsupport::TreeInvariantChecker>> checkers;
};

}  // namespace dialogs_test
