#pragma once

#include <boost/intrusive_ptr.hpp>

#include "moxcore/filesupport/Dir.h"
#include "moxui/pictor/ImageInterface.h"

namespace vell::trackview {
class PlatformView;
}

namespace vell::sharedui {

// The image shown for a folder in `platformView` (which may be null): the framework's folder
// image from its image cache. Every folder shares it, `folder` included or default.
boost::intrusive_ptr<moxui::pictor::ImageInterface> ImageFolderIcon(
    trackview::PlatformView* platformView, const moxcore::filesupport::Dir& folder);

}  // namespace vell::sharedui
