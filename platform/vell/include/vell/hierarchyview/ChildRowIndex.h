#pragma once

#include <cstddef>
#include <vector>

namespace vell::hierarchyview {

// The row counts of one entry's children with prefix sums, so that "which child holds row n"
// and "how many rows come before child i" cost O(log children) instead of a walk.
//
// The counts are kept as given; the prefix tree (a Fenwick tree) is built on the first query
// after a bulk change, in O(children), and then updated in place: appending to or changing a
// valid index costs O(log children).
class ChildRowIndex {
public:
    std::size_t Size() const { return values.size(); }
    std::size_t Total() const { return total; }
    std::size_t ValueAt(std::size_t index) const { return values[index]; }

    void Append(std::size_t rows);
    void Change(std::size_t index, std::size_t newRows);
    void Clear();
    // Dropping a child in the middle shifts every later index: the prefix tree is rebuilt.
    void Erase(std::size_t index);

    // Rows of the children before `index`.
    std::size_t Prefix(std::size_t index) const;
    // The child whose rows cover `offset` (0 <= offset < Total()): the largest index whose
    // Prefix is <= offset.
    std::size_t Find(std::size_t offset) const;

private:
    void EnsureTree() const;
    void AddToTree(std::size_t index, std::size_t delta) const;
    std::size_t TreePrefix(std::size_t count) const;

    std::vector<std::size_t> values;
    std::size_t total = 0;
    // 1-based Fenwick tree over `values`; arithmetic is modulo 2^N, so negative changes are
    // added as their two's complement.
    mutable std::vector<std::size_t> tree;
    mutable bool treeValid = false;
};

}  // namespace vell::hierarchyview
