#include "HostUi.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScriptPlayer.h"
#include "moxcore/filesupport/Dir.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/ui/OS_Window.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace tesselhost {

namespace {

std::string ReadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw UsageError("cannot read the script " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

HostUi::HostUi(const HostOptions& options, JsonLines& lines) {
    if (options.backend == BackendChoice::kWindow && !options.script) {
        throw UsageError("this build of tessel-host has no window backend; use --backend headless");
    }
    if (options.root) {
        const std::filesystem::path root = std::filesystem::absolute(*options.root);
        if (!std::filesystem::is_directory(root)) {
            throw UsageError("--root " + *options.root + " is not a folder");
        }
        vell::sharedui::UIShellTrackView::SetDefaultRootFolders({moxcore::filesupport::Dir(root)});
    }
    auto headless = std::make_unique<moxui::backend::HeadlessBackend>();
    if (options.script) {
        player = std::make_unique<ScriptPlayer>(ParseScript(ReadScript(*options.script)), lines);
        headless->SetDriver([this](moxui::ui::UI_Dialog& dialog) { player->Drive(dialog); });
    }
    backend = std::move(headless);
    current = std::make_unique<moxui::backend::ScopedDisplayBackend>(*backend);

    mainWindow.reset(new moxui::ui::OS_Window);
    mainWindow->UI_SetTitle(u"tessel-host");
    mainWindow->SetDrawSupplier(backend->GetDrawSupplier());
    mainWindow->UI_SetGlobalStructureRect({0, 0, 1280, 800});
}

HostUi::~HostUi() = default;

moxui::ui::UI_Node* HostUi::GetParentNode() {
    return mainWindow.get();
}

int HostUi::Finish() {
    if (!player) {
        return 0;
    }
    player->Finish();
    return player->EndedWithDialogOpen() ? 1 : 0;
}

}  // namespace tesselhost
