#pragma once

namespace vell::hierarchyview {

// The font an entry's text is drawn in, as the renderer needs it.
struct NodeFont {
    float size = 11.0f;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const NodeFont&, const NodeFont&) = default;
};

}  // namespace vell::hierarchyview
