#pragma once

#include <boost/intrusive_ptr.hpp>
#include <string>

#include "moxui/pictor/ImageInterface.h"

namespace tesselui {

// The file browser's icon for the project files of a server whose sources are of `sourceKind`:
// a page marked with a film strip for "Sequence" (compared as the single-server title compares
// it), with two stacked layers for any other kind, the marks of the source tree's own rows. A
// 16 x 16 vector picture, drawn sharp at every display scale; a new image on each call.
boost::intrusive_ptr<moxui::pictor::ImageInterface> ProjectFileIcon(
    const std::u16string& sourceKind);

}  // namespace tesselui
