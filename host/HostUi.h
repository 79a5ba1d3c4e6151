#pragma once

#include <boost/intrusive_ptr.hpp>
#include <memory>

#include "HostOptions.h"

namespace moxui::backend {
class DisplayBackend;
class ScopedDisplayBackend;
}  // namespace moxui::backend
namespace moxui::ui {
class OS_Window;
class UI_Node;
}  // namespace moxui::ui

namespace tesselhost {

class JsonLines;
class ScriptPlayer;

// The host's user interface for the dialog commands: the display backend (headless, driven by
// the --script player when one is given), and the host's own main window that the library's
// dialogs open over.
class HostUi {
public:
    // Throws UsageError when the script cannot be read or the window backend is asked for but
    // this build or machine has none.
    HostUi(const HostOptions& options, JsonLines& lines);
    ~HostUi();
    HostUi(const HostUi&) = delete;
    HostUi& operator=(const HostUi&) = delete;

    // The node the library's dialogs open over.
    moxui::ui::UI_Node* GetParentNode();

    // After the entry point returned: reports the script lines no dialog was open for. Returns
    // the exit code the script asks for: 1 when it ended with a dialog still open, else 0.
    int Finish();

private:
    std::unique_ptr<moxui::backend::DisplayBackend> backend;
    std::unique_ptr<moxui::backend::ScopedDisplayBackend> current;
    std::unique_ptr<ScriptPlayer> player;
    boost::intrusive_ptr<moxui::ui::OS_Window> mainWindow;
    // Another client's Wayland toplevel the dialogs open over instead (--parent-wayland).
    boost::intrusive_ptr<moxui::ui::UI_Node> hostWindow;
};

}  // namespace tesselhost
