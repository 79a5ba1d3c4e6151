/*
 * Maps a tree's shown entries to fixed-height rows and back, and derives the rectangles of each
 * row's parts. The row lookups hold no state of their own: they walk the tree from its current
 * root, using the row counts that entries report, so they follow an expansion or removal at once.
 * The root is no row; its children start at row 0 with depth 0. The rectangles build on one
 * another, from row to twisty to image to text, and an entry that isn't shown passes an empty
 * rectangle down that chain.
 */
#include "vell/hierarchyview/HierarchyGeometry.h"

#include <algorithm>
#include <cmath>

#include "vell/hierarchyview/HierarchyEntryBase.h"
#include "vell/hierarchyview/TreeControlBase.h"

namespace vell::hierarchyview {

namespace {

constexpr float kImageSize = 16.0f;
constexpr float kImageGap = 4.0f;
constexpr float kMinRowWidth = 200.0f;

}  // namespace

// NextShown returns null after the last row, and a null entry stays null on further steps.
HierarchyGeometry::iterator& HierarchyGeometry::iterator::operator++() {
    entry = geometry != nullptr ? geometry->NextShown(entry) : nullptr;
    return *this;
}

HierarchyGeometry::iterator HierarchyGeometry::iterator::operator++(int) {
    iterator before = *this;
    ++*this;
    return before;
}

HierarchyGeometry::HierarchyGeometry(const TreeControlBase& tree, float rowHeight, float indent)
    : tree(&tree), rowHeight(rowHeight), indent(indent) {}

HierarchyGeometry::~HierarchyGeometry() = default;

// Only the left and top edges bound the hit: a point to the right of a row's width still finds
// that row. With rows 20 high, y = 45 gives floor(2.25), row 2.
HierarchyGeometry::iterator HierarchyGeometry::FindEntry(const moxcore::geom::PointF& point) const {
    if (point.y < 0.0f || point.x < 0.0f || !std::isfinite(point.y)) {
        return end();
    }
    // The comparison is made in double before the cast, because converting a value too large for
    // std::size_t is undefined.
    const double row = std::floor(static_cast<double>(point.y) / rowHeight);
    if (row >= static_cast<double>(RowCount())) {
        return end();
    }
    return {this, EntryAtRow(static_cast<std::size_t>(row))};
}

HierarchyGeometry::iterator HierarchyGeometry::begin() const {
    return {this, EntryAtRow(0)};
}

// A hidden entry gives end(), so a loop started here begins on a real row.
HierarchyGeometry::iterator HierarchyGeometry::Find(const HierarchyEntryBase* entry) const {
    if (!RowOfEntry(entry)) {
        return end();
    }
    return {this, const_cast<HierarchyEntryBase*>(entry)};
}

std::size_t HierarchyGeometry::RowCount() const {
    const HierarchyEntryBase* root = tree->GetRootEntry().get();
    return root != nullptr && root->IsExpanded() ? root->GetChildRows() : 0;
}

// Goes down one level per turn: FindChildAtRowOffset picks the child whose block of rows holds the
// offset and tells how many rows lie before it. Say A has shown children A1 and A2, and B follows
// A. Row 2 falls in A's block; less A's own row that leaves 1, which in A is A2. The range check
// comes first because the loop ends only on finding a row.
HierarchyEntryBase* HierarchyGeometry::EntryAtRow(std::size_t row) const {
    if (row >= RowCount()) {
        return nullptr;
    }
    HierarchyEntryBase* node = tree->GetRootEntry().get();
    std::size_t offset = row;
    for (;;) {
        std::size_t rowsBefore = 0;
        const std::size_t index = node->FindChildAtRowOffset(offset, rowsBefore);
        HierarchyEntryBase* child = node->GetChildren()[index].get();
        offset -= rowsBefore;
        if (offset == 0) {
            return child;
        }
        offset -= 1;  // the child's own row
        node = child;
    }
}

// The reverse of EntryAtRow, summed from the entry upwards. A collapsed ancestor, or a parent
// chain that never meets the root, means there is no row.
std::optional<std::size_t> HierarchyGeometry::RowOfEntry(const HierarchyEntryBase* entry) const {
    const HierarchyEntryBase* root = tree->GetRootEntry().get();
    if (entry == nullptr || root == nullptr || entry == root || !root->IsExpanded()) {
        return std::nullopt;
    }
    std::size_t row = 0;
    for (const HierarchyEntryBase* e = entry; e != root; e = e->GetParent()) {
        const HierarchyEntryBase* parent = e->GetParent();
        if (parent == nullptr || !parent->IsExpanded()) {
            return std::nullopt;
        }
        // The extra 1 is the parent's own row, which the root doesn't have. For A2, second child
        // of the first entry A, this gives 1 + 1, then 0 for A itself: row 2.
        row += parent->GetChildRowsBefore(e->GetIndexInParent()) + (parent == root ? 0 : 1);
    }
    return row;
}

// Walks in display order: first child, else next sibling, else the next sibling of the nearest
// ancestor that has one. It doesn't check that the given entry is itself shown.
HierarchyEntryBase* HierarchyGeometry::NextShown(const HierarchyEntryBase* entry) const {
    const HierarchyEntryBase* root = tree->GetRootEntry().get();
    if (entry == nullptr || root == nullptr) {
        return nullptr;
    }
    if (entry->IsExpanded() && entry->HasChildren()) {
        return entry->GetChildren().front().get();
    }
    for (const HierarchyEntryBase* e = entry; e != root; e = e->GetParent()) {
        const HierarchyEntryBase* parent = e->GetParent();
        if (parent == nullptr) {
            return nullptr;
        }
        const std::size_t next = e->GetIndexInParent() + 1;
        if (next < parent->CountChildren()) {
            return parent->GetChildren()[next].get();
        }
    }
    return nullptr;
}

// The entry must not be null. Direct children of the root have depth 0.
std::size_t HierarchyGeometry::Depth(const HierarchyEntryBase* entry) const {
    const HierarchyEntryBase* root = tree->GetRootEntry().get();
    std::size_t depth = 0;
    for (const HierarchyEntryBase* p = entry->GetParent(); p != nullptr && p != root;
         p = p->GetParent()) {
        ++depth;
    }
    return depth;
}

moxcore::geom::RectF HierarchyGeometry::RowRect(const HierarchyEntryBase* entry) const {
    const auto row = RowOfEntry(entry);
    return row ? RowRect(*row) : moxcore::geom::RectF{};
}

moxcore::geom::RectF HierarchyGeometry::RowRect(std::size_t row) const {
    return {0.0f, static_cast<float>(row) * rowHeight, RowWidth(), rowHeight};
}

// The cell is kept even for an entry that can't expand, so images at one depth line up. Depth 2
// with an indent of 18 starts at x = 36.
moxcore::geom::RectF HierarchyGeometry::TwistyRect(const HierarchyEntryBase* entry) const {
    moxcore::geom::RectF rect = RowRect(entry);
    if (rect.IsEmpty()) {
        return rect;
    }
    return {static_cast<float>(Depth(entry)) * indent, rect.top, indent, rowHeight};
}

moxcore::geom::RectF HierarchyGeometry::ImageRect(const HierarchyEntryBase* entry) const {
    const moxcore::geom::RectF twisty = TwistyRect(entry);
    if (twisty.IsEmpty()) {
        return twisty;
    }
    // Centred in the row's height: a row 20 high puts the 16-high image 2 below its top.
    return {twisty.Right(), twisty.top + (rowHeight - kImageSize) / 2, kImageSize, kImageSize};
}

moxcore::geom::RectF HierarchyGeometry::TextRect(const HierarchyEntryBase* entry) const {
    const moxcore::geom::RectF image = ImageRect(entry);
    if (image.IsEmpty()) {
        return image;
    }
    const float left = image.Right() + kImageGap;
    const moxcore::geom::RectF row = RowRect(entry);
    // Deep indentation can push the left edge past the row's end; the minimum of 1 keeps the width
    // positive then.
    return {left, row.top, std::max(row.Right() - left, 1.0f), rowHeight};
}

// Lies at most 20 into the text, clear of twisty and image: a text 30 wide gives 15, one 100 wide
// gives 20.
moxcore::geom::PointF HierarchyGeometry::RowClickPoint(const HierarchyEntryBase* entry) const {
    const moxcore::geom::RectF text = TextRect(entry);
    return {text.left + std::min(text.width / 2, 20.0f), text.top + text.height / 2};
}

float HierarchyGeometry::RowWidth() const {
    return std::max(tree->GetViewPort().width, kMinRowWidth);
}

}  // namespace vell::hierarchyview
