#pragma once

#include "moxcore/filesupport/File.h"
#include "tesselui/ImportTypes.h"

namespace vell::sharedui {
class UIShellTrackView;
}

namespace tesselui {

// The import dialog's recent projects: the project files of the desktop's recently used list
// that one of the dialog's servers opens, offered as the file browser's first root, and joined
// by the project of every import the user confirms.
class RecentProjectsRoot {
public:
    explicit RecentProjectsRoot(ServerList servers);

    // Puts "Recent projects" first among `browser`'s roots, listed whenever it is opened. The
    // browser keeps its own copy of the servers: it is destroyed after the dialog's members.
    void OfferIn(vell::sharedui::UIShellTrackView& browser) const;
    // `projectFile`, whose sources were just imported, goes first in the list.
    static void Remember(const moxcore::filesupport::File& projectFile);

private:
    ServerList servers;
};

}  // namespace tesselui
