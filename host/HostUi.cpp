/*
 * Picks the display backend for a run, makes it the current one, and builds the main window that
 * dialogs open over. A script forces a headless backend whose driver hands an open dialog to the
 * player. Without a script a window backend is tried unless headless was asked for, and a headless
 * one fills in when none results. The constructor settles all of this, GetParentNode then gives
 * callers the node to open over, and Finish turns the player's end state into an exit code once
 * the dialogs have returned.
 */
#include "HostUi.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "ScriptPlayer.h"
#include "moxcore/filesupport/Dir.h"
#include "moxui/backend/DisplayScale.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/WindowBackend.h"
#include "moxui/render/Renderer.h"
#include "moxui/ui/OS_Window.h"
#include "moxui/ui/UI_Dialog.h"
#include "tesselui/HostWindow.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace tesselhost {

namespace {

// Reads in binary mode, so line ends reach ParseScript untranslated.
std::string ReadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw UsageError("cannot read the script " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A variable set to the empty string counts as unset: DISPLAY="" with no WAYLAND_DISPLAY gives
// false.
bool DisplayIsNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

}  // namespace

HostUi::HostUi(const HostOptions& options, JsonLines& lines) {
    if (options.root) {
        // Made absolute first, so the folder handed to the tree does not depend on a later change
        // of working directory.
        const std::filesystem::path root = std::filesystem::absolute(*options.root);
        if (!std::filesystem::is_directory(root)) {
            throw UsageError("--root " + *options.root + " is not a folder");
        }
        vell::sharedui::UIShellTrackView::SetDefaultRootFolders({moxcore::filesupport::Dir(root)});
    }
    if (options.script) {
        // A script drives the dialogs itself: always headless.
        auto headless = std::make_unique<moxui::backend::HeadlessBackend>(
            moxui::backend::DisplayScale::Resolve(options.scale));
        player = std::make_unique<ScriptPlayer>(ParseScript(ReadScript(*options.script)), lines);
        player->SetSnapshotFunction([](moxui::ui::UI_Dialog& dialog, const std::string& file) {
            moxui::render::SnapshotToPng(dialog, file);
        });
        // The lambda captures this and looks up player at the time of the call, so the object must
        // stay where it was built; the deleted copy operations also rule out a move.
        headless->SetDriver([this](moxui::ui::UI_Dialog& dialog) { player->Drive(dialog); });
        backend = std::move(headless);
    } else if (options.backend != BackendChoice::kHeadless) {
        std::string reason;
        // A null result leaves its explanation in reason. It is an error for kWindow; for the
        // remaining choice it falls through to the headless backend below.
        backend = moxui::backend::CreateWindowBackend(&reason, options.scale);
        if (!backend && options.backend == BackendChoice::kWindow) {
            // Not a fault of the command line: the run ends with its exit line, as any
            // failed command does.
            throw std::runtime_error("no window backend: " + reason);
        }
        if (!backend && DisplayIsNamed()) {
            // The dialog would end at once as cancelled, which reads as its user's choice.
            std::cerr << "tessel-host: the dialogs run without a window: " << reason << '\n';
        }
    }
    if (!backend) {
        // No display and no script: the dialog opens and is cancelled at once.
        backend = std::make_unique<moxui::backend::HeadlessBackend>(
            moxui::backend::DisplayScale::Resolve(options.scale));
    }
    // Installed before the windows below are made. Members are destroyed in reverse order of
    // declaration, so the windows go first, then this scope, then the backend it refers to.
    current = std::make_unique<moxui::backend::ScopedDisplayBackend>(*backend);

    mainWindow.reset(new moxui::ui::OS_Window);
    mainWindow->UI_SetTitle(u"tessel-host");
    mainWindow->SetDrawSupplier(backend->GetDrawSupplier());
    mainWindow->UI_SetGlobalStructureRect({0, 0, 1280, 800});
    if (options.waylandParent) {
        hostWindow = tesselui::HostWindow::FromWaylandHandle(*options.waylandParent);
    }
}

// Defined here because the unique_ptr members need complete types to delete, and the header has
// just forward declarations.
HostUi::~HostUi() = default;

moxui::ui::UI_Node* HostUi::GetParentNode() {
    return hostWindow ? hostWindow.get() : mainWindow.get();
}

int HostUi::Finish() {
    // Without a script nothing was driven, so there are no leftover lines to report and the code
    // is 0.
    if (!player) {
        return 0;
    }
    player->Finish();
    return player->EndedWithDialogOpen() ? 1 : 0;
}

}  // namespace tesselhost
