#include "vell/hierarchyview/ChildRowIndex.h"

#include <bit>

namespace vell::hierarchyview {

namespace {

std::size_t LowBit(std::size_t i) {
    return i & (~i + 1);
}

}  // namespace

void ChildRowIndex::Append(std::size_t rows) {
    values.push_back(rows);
    total += rows;
    multiRowChildren += rows != 1 ? 1 : 0;
    if (!treeValid) {
        return;
    }
    const std::size_t block = (values.size() - 1) / kBlock;
    if (block < tree.size()) {
        AddToTree(block, rows);
        return;
    }
    // A new block j (1-based) covers the blocks (j - lowbit(j), j]: its sum plus those before.
    const std::size_t j = block + 1;
    tree.push_back(rows + TreePrefix(j - 1) - TreePrefix(j - LowBit(j)));
}

void ChildRowIndex::Change(std::size_t index, std::size_t newRows) {
    const std::size_t delta = newRows - values[index];
    multiRowChildren -= values[index] != 1 ? 1 : 0;
    multiRowChildren += newRows != 1 ? 1 : 0;
    values[index] = newRows;
    total += delta;
    if (treeValid) {
        AddToTree(index / kBlock, delta);
    }
}

void ChildRowIndex::Clear() {
    values.clear();
    tree.clear();
    total = 0;
    multiRowChildren = 0;
    treeValid = false;
}

void ChildRowIndex::Erase(std::size_t index) {
    total -= values[index];
    multiRowChildren -= values[index] != 1 ? 1 : 0;
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
    treeValid = false;
}

std::size_t ChildRowIndex::Prefix(std::size_t index) const {
    if (multiRowChildren == 0) {
        return index;
    }
    EnsureTree();
    std::size_t sum = TreePrefix(index / kBlock);
    for (std::size_t i = index - index % kBlock; i < index; ++i) {
        sum += values[i];
    }
    return sum;
}

std::size_t ChildRowIndex::Find(std::size_t offset) const {
    std::size_t rowsBefore = 0;
    return Find(offset, rowsBefore);
}

std::size_t ChildRowIndex::Find(std::size_t offset, std::size_t& rowsBefore) const {
    if (multiRowChildren == 0) {
        rowsBefore = offset;
        return offset;
    }
    EnsureTree();
    // Binary lifting: the largest count of whole blocks whose rows sum to <= offset.
    std::size_t blocks = 0;
    std::size_t remaining = offset;
    for (std::size_t step = std::bit_floor(tree.size()); step != 0; step >>= 1) {
        const std::size_t next = blocks + step;
        if (next <= tree.size() && tree[next - 1] <= remaining) {
            blocks = next;
            remaining -= tree[next - 1];
        }
    }
    // Then through that block. Children with zero rows do not exist (every entry is at least
    // its own row), so the walk stops at the child that covers the offset.
    std::size_t index = blocks * kBlock;
    while (index + 1 < values.size() && values[index] <= remaining) {
        remaining -= values[index];
        ++index;
    }
    rowsBefore = offset - remaining;
    return index;
}

void ChildRowIndex::EnsureTree() const {
    if (treeValid) {
        return;
    }
    tree.assign((values.size() + kBlock - 1) / kBlock, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        tree[i / kBlock] += values[i];
    }
    for (std::size_t j = 1; j <= tree.size(); ++j) {
        const std::size_t parent = j + LowBit(j);
        if (parent <= tree.size()) {
            tree[parent - 1] += tree[j - 1];
        }
    }
    treeValid = true;
}

void ChildRowIndex::AddToTree(std::size_t block, std::size_t delta) const {
    for (std::size_t j = block + 1; j <= tree.size(); j += LowBit(j)) {
        tree[j - 1] += delta;
    }
}

std::size_t ChildRowIndex::TreePrefix(std::size_t blocks) const {
    std::size_t sum = 0;
    for (std::size_t j = blocks; j != 0; j -= LowBit(j)) {
        sum += tree[j - 1];
    }
    return sum;
}

}  // namespace vell::hierarchyview
