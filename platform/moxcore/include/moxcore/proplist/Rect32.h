#pragma once

#include <string>

#include "moxcore/geom/Rect.h"
#include "moxcore/proplist/PropList.h"

namespace moxcore::proplist {

// A window rectangle stored under `key` as a nested list of the signed 32-bit values "left",
// "top", "width" and "height". A missing key, or one that holds anything else, reads as the
// empty rectangle (0, 0, 0, 0).
geom::Rect32 ReadRect32(const std::string& key, const PropList& list);
void WriteRect32(const std::string& key, const geom::Rect32& rect, PropList& list);

}  // namespace moxcore::proplist
