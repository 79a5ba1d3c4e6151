/*
 * Chooses an image name by the kind of place and gets that image from the image cache, passing a
 * null draw supplier when there is no platform view.
 */
#include "vell/sharedui/PlaceIcon.h"

#include "vell/trackview/PlatformView.h"
#include "vell/utility/PictorImageResourceCache.h"
#include "vell/utility/ResourceManager.h"

namespace vell::sharedui {

namespace {

const char* ImageName(Place::Kind kind) {
    switch (kind) {
        case Place::Kind::kHome:
            return utility::kHomeImage;
        case Place::Kind::kFileSystem:
            return utility::kDriveImage;
        case Place::Kind::kBookmark:
            return utility::kBookmarkImage;
        case Place::Kind::kFolder:
        case Place::Kind::kUserFolder:
            // Both kinds fall to the folder image below. With no default label, a compiler can
            // warn when a new kind is missing here.
            break;
    }
    return utility::kFolderImage;
}

}  // namespace

boost::intrusive_ptr<moxui::pictor::ImageInterface> PlaceIcon(trackview::PlatformView* platformView,
                                                              Place::Kind kind) {
    return utility::GetPictorImageCache().GetImage(
        utility::GetResourceManager(),
        platformView != nullptr ? platformView->GetDrawSupplier() : nullptr, ImageName(kind),
        utility::kRawImageFileType);
}

}  // namespace vell::sharedui
