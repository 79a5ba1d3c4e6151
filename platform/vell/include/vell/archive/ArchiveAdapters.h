#pragma once

namespace vell::archive {

// Adds the framework's layout adapters to the toolkit's registry:
//
// - "vell::MOXPlatformView": a moxui UI_ScrollView whose content view is a
//   trackview::MOXPlatformView, for a track view that a dialog fills with its own overlays;
// - "vell::UIShellTrackView": the same, with a sharedui::UIShellTrackView (the file browser) as
//   the first overlay of the platform view's track view, its "filesAtLeafNodes" and
//   "filetypes" read from the layout and its tree built.
//
// The library calls this when it is loaded, so any layout read afterwards finds them; calling it
// again only registers the same factories again.
void RegisterArchiveAdapters();

}  // namespace vell::archive
