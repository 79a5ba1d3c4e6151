#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tesselui/ImportTypes.h"

namespace moxcore::proplist {
class PropList;
}
namespace moxui::controls {
class UI_Popup;
class UI_StaticText;
}  // namespace moxui::controls
namespace moxui::ui {
class UI_ArchivedDialog;
}
namespace vell::sharedui {
class UIShellTrackView;
}

namespace tesselui {

// The import dialog's server filter: the file browser lists the project files of every server,
// or of the one chosen in the server popup. Each server is asked its name and extensions once,
// as it is listed; the choice is remembered in the settings by the server's name, so it survives
// a reordered server list.
class ServerFilter {
public:
    // `servers` (the dialog's copy) and `browser` must outlive the filter.
    ServerFilter(const ServerList& servers, vell::sharedui::UIShellTrackView& browser);

    // The layout writes the popup's first entry, "All Servers", as plain text; it is shown in
    // the user's language like every other text (the English text is the layout's own).
    static void LocalizeAllServers(moxui::controls::UI_Popup& popup);

    // Gives the browser every server's file types and `popup` (may be null) one entry per
    // server, "Name (*e1, *e2)". Passes on a LinkError of a server's name or extensions.
    void ListServers(moxui::controls::UI_Popup* popup);
    // With one server there is nothing to choose: the server row (`popup` and `serverStatic`,
    // either may be null) is hidden and `dialog`'s labels take its place; the title and the
    // source label name that server and its kind of source. Throws the invalid-type-conversion
    // error for a layout without the labels, and passes on a LinkError of the server's kind.
    void ShowSingleServer(moxui::ui::UI_ArchivedDialog& dialog, moxui::controls::UI_Popup* popup,
                          moxui::controls::UI_StaticText* serverStatic) const;
    // Marks each server's project files with the icon of its kind. A server that cannot tell
    // its kind keeps the plain page: an icon is not worth failing the dialog for.
    void SetProjectFileIcons();
    // The browser's file types for popup entry `value`: 0 all servers, k the server k - 1.
    void ShowFileTypesFor(std::int32_t value);
    // Chooses in `popup` the server saved under `key` in `settings`, and shows its file
    // types. Nothing without settings or a shown popup (with one server it is hidden); a name
    // no longer in the list, or a value of another type, leaves the default, all servers.
    void Restore(moxui::controls::UI_Popup* popup, const moxcore::proplist::PropList* settings,
                 const char* key);
    // Saves the choice of `popup` under `key` in `settings`: the server's name, or nothing for
    // all servers. A hidden popup chose nothing: the saved choice stays for the next dialog
    // with a popup; and without settings or a popup nothing is saved.
    void Save(const moxui::controls::UI_Popup* popup, moxcore::proplist::PropList* settings,
              const char* key) const;

private:
    void AddFileTypesOf(const tessel::Server& linkServer);

    // What ListServers asked each server, in order.
    struct ListedServer {
        std::u16string name;
        std::vector<std::u16string> extensions;
    };
    const ServerList& servers;
    vell::sharedui::UIShellTrackView& browser;
    std::vector<ListedServer> listedServers;
};

}  // namespace tesselui
