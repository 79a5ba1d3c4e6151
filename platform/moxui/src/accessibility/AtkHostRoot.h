#pragma once

#include <atk/atk.h>

// Internal to libmoxui: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxui::accessibility {

// Another toolkit of the host's (GTK) may have set ATK up in the process before the first
// dialog: its AtkUtil answers for the root and its AT-SPI bridge is on the bus already, so
// ours could never be. The dialogs then join that toolkit's application: their windows are
// further children of its root, after its own, which stay as they were.

// Whether another toolkit's AtkUtil answers in this process. Asked before the toolkit installs
// its own.
bool HostToolkitPresent();

// Makes the windows the bridge lists (see OpenWindows) children of `hostRoot` after its own:
// its class answers for them from now on, for the rest of the process.
void JoinHostRoot(AtkObject* hostRoot);

// How many children of the root come before the dialogs' windows: the host toolkit's own,
// none when the root is the toolkit's.
gint CountHostChildren();

}  // namespace moxui::accessibility

#pragma GCC visibility pop
