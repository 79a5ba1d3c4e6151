#pragma once

#include "moxcore/filesupport/File.h"
#include "tessel/LinkError.h"
#include "vell/messaging/Broadcaster.h"

namespace tesselui {

// A link-service failure that an entry of the source tree met and could not present itself:
// what it was doing, on which project file, and the error. The entry goes on as the failure
// leaves it (an empty tree, a search ended, an expansion cut short); how the failure reaches
// the person is the view's to decide.
struct SourceTreeFailure {
    enum class Step {
        kOpen,     // opening the chosen project or reading its top items
        kSearch,   // the search, ended for good
        kListing,  // listing an expanded container, on any error but a lost server
    };
    Step step;
    const tessel::LinkError& error;
    moxcore::filesupport::File file;  // the project's; empty when there is none
};

// What the source tree tells its view, and the view its own listeners, as the tree's state
// changes. Sent on the UI thread, after the change.
struct SourceTreeMessage {
    enum class Kind {
        kWork,           // IsLoading or the pane message may have changed
        kSearch,         // the search's progress, count or failure may have changed
        kProjectChange,  // the file browser's selection is about to show another project
        kFailure,        // `failure` says what failed
    };
    Kind kind;
    const SourceTreeFailure* failure = nullptr;  // only with kFailure; valid for the broadcast
};

using SourceTreeNotifier = vell::messaging::Broadcaster<const SourceTreeMessage&>;
using SourceTreeListener = vell::messaging::Listener<const SourceTreeMessage&>;

}  // namespace tesselui
