/*
 * Gets the folder image from the image cache, the same one whichever folder is asked about;
 * without a platform view the cache is given a null draw supplier.
 */
#include "vell/sharedui/ImageFolderIcon.h"

#include "vell/trackview/PlatformView.h"
#include "vell/utility/PictorImageResourceCache.h"
#include "vell/utility/ResourceManager.h"

namespace vell::sharedui {

boost::intrusive_ptr<moxui::pictor::ImageInterface> ImageFolderIcon(
    trackview::PlatformView* platformView, const moxcore::filesupport::Dir&) {
    return utility::GetPictorImageCache().GetImage(
        utility::GetResourceManager(),
        platformView != nullptr ? platformView->GetDrawSupplier() : nullptr, utility::kFolderImage,
        utility::kRawImageFileType);
}

}  // namespace vell::sharedui
