#pragma once

#include <cstdint>
#include <string>

#include "moxcore/utility/RefCountedObject.h"

namespace moxui::pictor {

// An image the toolkit can draw: a size in pixels and either its pixels (32-bit ARGB, rows top
// to bottom, no padding) or the name of an image resource the renderer loads. Reference
// counted and held by boost::intrusive_ptr.
class ImageInterface : public moxcore::utility::RefCountedObject {
public:
    virtual std::int32_t GetWidth() const = 0;
    virtual std::int32_t GetHeight() const = 0;
    // width * height pixels, or null for an image known only by its resource name.
    virtual const std::uint32_t* GetPixels() const = 0;
    // The resource name, empty for an image made from pixels.
    virtual const std::string& GetResourceName() const = 0;
};

}  // namespace moxui::pictor
