/*
 * Stores a rectangle as a nested list of four 32-bit integers under one key and reads it back, so
 * both functions must agree on the four names.
 */
#include "moxcore/proplist/Rect32.h"

namespace moxcore::proplist {

geom::Rect32 ReadRect32(const std::string& key, const PropList& list) {
    const PropList* stored = list.GetList(key);
    if (stored == nullptr) {
        return {};
    }
    const auto left = stored->GetInt32("left");
    const auto top = stored->GetInt32("top");
    const auto width = stored->GetInt32("width");
    const auto height = stored->GetInt32("height");
    // A rectangle is read whole or not at all: one absent number gives the same default as an
    // absent key.
    if (!left || !top || !width || !height) {
        return {};
    }
    return {*left, *top, *width, *height};
}

void WriteRect32(const std::string& key, const geom::Rect32& rect, PropList& list) {
    PropList stored;
    stored.SetInt32("left", rect.left);
    stored.SetInt32("top", rect.top);
    stored.SetInt32("width", rect.width);
    stored.SetInt32("height", rect.height);
    list.SetList(key, std::move(stored));
}

}  // namespace moxcore::proplist
