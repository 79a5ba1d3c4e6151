#pragma once

#include <boost/intrusive_ptr.hpp>

#include "moxui/pictor/ImageInterface.h"
#include "vell/sharedui/Place.h"

namespace vell::trackview {
class PlatformView;
}

namespace vell::sharedui {

// The icon of a root of the file browser, by its kind of place: a house for the home folder,
// a drive for the file system, a folder with a ribbon for a bookmark, the framework's folder
// image otherwise. From the framework's image cache, as the folder image is.
boost::intrusive_ptr<moxui::pictor::ImageInterface> PlaceIcon(trackview::PlatformView* platformView,
                                                              Place::Kind kind);

}  // namespace vell::sharedui
