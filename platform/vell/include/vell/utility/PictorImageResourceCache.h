#pragma once

#include <boost/intrusive_ptr.hpp>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "moxui/pictor/ImageInterface.h"

namespace moxui::pictor {
class SupplierInterface;
}
namespace moxui::utility {
class ResourceManager;
}

namespace vell::utility {

// Loads image resources into toolkit images and keeps each one, so every entry of a tree that
// shows the same image shares one object.
//
// GetImage finds the resource `name` (any case) of vell's image type in `resourceManager` and
// decodes it as `imageFileType` (kRawImageFileType is the one known type). The result is cached
// per resource manager, name and type; the drawing supplier does not change the pixels (the
// renderer scales), so it is not part of the key. A missing resource, an unknown type or
// malformed bytes give a null image, also cached; nothing is thrown.
class PictorImageResourceCache {
public:
    using ImagePtr = boost::intrusive_ptr<moxui::pictor::ImageInterface>;

    ImagePtr GetImage(const moxui::utility::ResourceManager* resourceManager,
                      const moxui::pictor::SupplierInterface* drawSupplier,
                      const std::string& name, int imageFileType);

    std::size_t CachedCount() const;
    void Clear();

private:
    using Key = std::tuple<const moxui::utility::ResourceManager*, std::string, int>;

    static ImagePtr Load(const moxui::utility::ResourceManager& resources,
                         const std::string& name, int imageFileType);

    mutable std::mutex mutex;
    std::map<Key, ImagePtr> images;
};

// The process's image cache, kept until the library unloads.
PictorImageResourceCache& GetPictorImageCache();

}  // namespace vell::utility
