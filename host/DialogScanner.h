#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace moxui::ui {
class UI_Dialog;
class UI_Node;
}  // namespace moxui::ui
namespace vell::hierarchyview {
class HierarchyEntryBase;
class TreeControlBase;
}  // namespace vell::hierarchyview
namespace vell::sharedui {
class UIShellTrackView;
}
namespace vell::trackview {
class MOXPlatformView;
}
namespace tesselui {
class TesselTrackView;
}

namespace tesselhost {

// Finds the parts of an import or select dialog that a script works with, and describes what a
// person would see of the dialog as JSON.
class DialogScanner {
public:
    explicit DialogScanner(moxui::ui::UI_Dialog& dialog) : dialog(dialog) {}

    // The platform view inside the scroll view node `id`, or null.
    vell::trackview::MOXPlatformView* FindPlatformView(const std::string& id) const;
    // The file browser ("ShellView") and the source tree ("CompView"), or null.
    vell::sharedui::UIShellTrackView* FindFileBrowser() const;
    tesselui::TesselTrackView* FindSourceTree() const;

    // The entry of `tree` at a path of names joined with '/', looked up among the children
    // already built; null when there is none.
    static vell::hierarchyview::HierarchyEntryBase* FindEntry(
        const vell::hierarchyview::TreeControlBase& tree, const std::string& path);
    static std::string EntryName(const vell::hierarchyview::HierarchyEntryBase& entry);

    // {"event":"dump",...}: title, window rectangle and every node below the window.
    nlohmann::ordered_json Dump() const;
    // {"event":"tree",...}: the source tree's shown entries in row order.
    nlohmann::ordered_json Tree() const;
    // {"event":"files",...}: the file browser's shown rows in order, its roots at depth 0, and
    // the first row in view.
    nlohmann::ordered_json Files() const;

private:
    void DumpNode(const moxui::ui::UI_Node& node, nlohmann::ordered_json& nodes) const;

    moxui::ui::UI_Dialog& dialog;
};

}  // namespace tesselhost
