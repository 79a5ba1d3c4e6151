#pragma once

namespace tesselui {

struct SourceTreeFailure;

// How the source tree's view shows a failure one of its entries reported: a project that
// could not be opened, or a search ended by a lost server, as the link-service alert; any
// other end of a search, and a listing cut short, only to the diagnostics sink (the pane and
// the search count say so). UI thread.
void PresentSourceTreeFailure(const SourceTreeFailure& failure);

}  // namespace tesselui
