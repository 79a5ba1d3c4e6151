#pragma once

#include <cstddef>
#include <vector>

namespace vell::hierarchyview {

// The row counts of one entry's children with prefix sums, so that "which child holds row n"
// and "how many rows come before child i" cost O(log children) instead of a walk.
//
// The counts are kept as given, in blocks of kBlock children; a Fenwick tree over the blocks'
// sums is built on the first query after a bulk change, in O(children), and then updated in
// place: appending or changing a count costs O(log children). A query walks the tree of blocks
// and then at most one block, so even for a hundred thousand children it touches a few cache
// lines. While every child is one row (leaves, or containers collapsed: the common case for
// large lists) both queries are answered directly, in O(1).
class ChildRowIndex {
public:
    static constexpr std::size_t kBlock = 16;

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
    // Find, also giving the Prefix of the child found, in the same walk.
    std::size_t Find(std::size_t offset, std::size_t& rowsBefore) const;

private:
    void EnsureTree() const;
    // Adds `delta` to block `block`'s sum (modulo 2^N: negative changes as two's complement).
    void AddToTree(std::size_t block, std::size_t delta) const;
    // The rows of the first `blocks` blocks.
    std::size_t TreePrefix(std::size_t blocks) const;

    std::vector<std::size_t> values;
    std::size_t total = 0;
    std::size_t multiRowChildren = 0;  // children whose count is not 1
    // 1-based Fenwick tree over the blocks' sums.
    mutable std::vector<std::size_t> tree;
    mutable bool treeValid = false;
};

}  // namespace vell::hierarchyview
