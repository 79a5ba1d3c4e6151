#pragma once

#include <vector>

namespace moxcore::proplist {
class PropList;
}
namespace moxui::ui {
class UI_Node;
}
namespace vell::sharedui {
class ColumnHeader;
class UIShellTrackView;
}  // namespace vell::sharedui

namespace tesselui {

// The file browser's Modified and Size columns and their headers ("ShellColumns", made here
// rather than in the layouts, which stay as they are): the headers go on the project label's
// row, over the browser's right part, and hide with the browser. The columns' widths come from
// the settings (kWidthsKey) and go back there with Save.
class BrowserColumns {
public:
    // The settings list under kWidthsKey: "modified" and "size", floats.
    static constexpr const char* kWidthsKey = "tesselui.browserColumns";
    static constexpr float kModifiedWidth = 72.0f;
    static constexpr float kSizeWidth = 64.0f;

    // `dialog` holds the browser's scroll view "ShellView" and its label "Stat1"; `settings`
    // may be null. Neither is owned; the header becomes a child of `dialog`.
    BrowserColumns(moxui::ui::UI_Node& dialog, vell::sharedui::UIShellTrackView& browser,
                   moxcore::proplist::PropList* settings);

    // Follows the browser's rectangle and visibility.
    void Place();
    void Save() const;

private:
    std::vector<float> SavedWidths() const;

    moxui::ui::UI_Node* dialog;                 // not owned
    vell::sharedui::UIShellTrackView* browser;  // not owned
    moxcore::proplist::PropList* settings;      // the host's; not owned, may be null
    vell::sharedui::ColumnHeader* header;       // owned by the node tree
};

}  // namespace tesselui
