#pragma once

#include <cstddef>
#include <iterator>
#include <optional>

#include "moxcore/geom/Rect.h"

namespace vell::hierarchyview {

class HierarchyEntryBase;
class TreeControlBase;

// The row layout of a tree control: which entry shows at which row and where a row lies.
//
// The root entry itself is never a row; its children are the rows of depth 0 while it is
// expanded. Rows are `GetRowHeight()` high and span the width of the view; an entry of depth d
// has its twisty at d * indent, its image after that and its text after the image. Points and
// rectangles are in track coordinates (row 0 at the top, unscrolled).
//
// Every lookup costs O(depth * log children): the entries keep row counts of their subtrees
// (see HierarchyEntryBase), nothing walks every row. The geometry reads its tree at each call,
// so a copy stays current.
class HierarchyGeometry {
public:
    // Walks the shown rows in order. Dereferencing gives the entry (kept alive by the tree);
    // an iterator equal to end() stands for "no row".
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = HierarchyEntryBase*;
        using difference_type = std::ptrdiff_t;
        using pointer = HierarchyEntryBase* const*;
        using reference = HierarchyEntryBase* const&;

        iterator() = default;
        HierarchyEntryBase* const& operator*() const { return entry; }
        HierarchyEntryBase* operator->() const { return entry; }
        iterator& operator++();
        iterator operator++(int);
        friend bool operator==(const iterator& a, const iterator& b) { return a.entry == b.entry; }

    private:
        friend class HierarchyGeometry;
        iterator(const HierarchyGeometry* owner, HierarchyEntryBase* current)
            : geometry(owner), entry(current) {}

        const HierarchyGeometry* geometry = nullptr;
        HierarchyEntryBase* entry = nullptr;
    };

    explicit HierarchyGeometry(const TreeControlBase& tree, float rowHeight = 18.0f,
                               float indent = 16.0f);
    virtual ~HierarchyGeometry();

    // The entry whose row holds `point`; end() above, below or left of every row.
    iterator FindEntry(const moxcore::geom::PointF& point) const;
    iterator begin() const;
    iterator end() const { return {}; }
    // The iterator at `entry`'s row; end() when it is not shown.
    iterator Find(const HierarchyEntryBase* entry) const;

    std::size_t RowCount() const;
    // Null when `row` is past the last row.
    HierarchyEntryBase* EntryAtRow(std::size_t row) const;
    // Empty when the entry is not shown (not in the tree, the root, or under a collapsed one).
    std::optional<std::size_t> RowOfEntry(const HierarchyEntryBase* entry) const;
    // The next shown entry after `entry` in row order; null after the last.
    HierarchyEntryBase* NextShown(const HierarchyEntryBase* entry) const;
    // 0 for a child of the root.
    std::size_t Depth(const HierarchyEntryBase* entry) const;

    float GetRowHeight() const { return rowHeight; }
    float GetIndent() const { return indent; }
    // The whole row; an empty rectangle when the entry is not shown.
    moxcore::geom::RectF RowRect(const HierarchyEntryBase* entry) const;
    moxcore::geom::RectF RowRect(std::size_t row) const;
    moxcore::geom::RectF TwistyRect(const HierarchyEntryBase* entry) const;
    moxcore::geom::RectF ImageRect(const HierarchyEntryBase* entry) const;
    moxcore::geom::RectF TextRect(const HierarchyEntryBase* entry) const;
    // A point in the middle of the entry's text: where a person clicks to pick the row.
    moxcore::geom::PointF RowClickPoint(const HierarchyEntryBase* entry) const;

private:
    float RowWidth() const;

    const TreeControlBase* tree;  // the tree that owns this geometry
    float rowHeight;
    float indent;
};

}  // namespace vell::hierarchyview
