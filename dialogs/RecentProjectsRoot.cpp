/*
 * Connects the browser's list root to the recent projects: the browser gets a callback that lists
 * them, and Remember passes a project on to be recorded.
 */
#include "dialogs/RecentProjectsRoot.h"

#include <utility>

#include "import/shared/RecentProjects.h"
#include "moxcore/config/Localizer.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace tesselui {

RecentProjectsRoot::RecentProjectsRoot(ServerList servers) : servers(std::move(servers)) {}

void RecentProjectsRoot::OfferIn(vell::sharedui::UIShellTrackView& browser) const {
    // The callback captures no `this`, so it does not depend on this object's lifetime.
    browser.SetFileListRoot(moxcore::config::Localizer::Get().GetString(
                                "$$$/tesselui/ImportDlog/RecentProjects=Recent projects"),
                            [servers = servers] { return RecentProjectFiles(servers); });
}

void RecentProjectsRoot::Remember(const moxcore::filesupport::File& projectFile) {
    RememberRecentProject(projectFile);
}

}  // namespace tesselui
