#include "vell/hierarchyview/ChildRowIndex.h"

#include <bit>

namespace vell::hierarchyview {

namespace {

std::size_t LowBit(std::size_t i) { return i & (~i + 1); }

}  // namespace

void ChildRowIndex::Append(std::size_t rows) {
    values.push_back(rows);
    total += rows;
    if (!treeValid) {
        return;
    }
    // Node j covers (j - lowbit(j), j]: its value is this one plus the prefix it spans.
    const std::size_t j = values.size();
    tree.push_back(rows + TreePrefix(j - 1) - TreePrefix(j - LowBit(j)));
}

void ChildRowIndex::Change(std::size_t index, std::size_t newRows) {
    const std::size_t delta = newRows - values[index];
    values[index] = newRows;
    total += delta;
    if (treeValid) {
        AddToTree(index, delta);
    }
}

void ChildRowIndex::Clear() {
    values.clear();
    tree.clear();
    total = 0;
    treeValid = false;
}

void ChildRowIndex::Erase(std::size_t index) {
    total -= values[index];
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
    treeValid = false;
}

std::size_t ChildRowIndex::Prefix(std::size_t index) const {
    EnsureTree();
    return TreePrefix(index);
}

std::size_t ChildRowIndex::Find(std::size_t offset) const {
    EnsureTree();
    // Binary lifting: the largest count of children whose rows sum to <= offset.
    std::size_t position = 0;
    std::size_t remaining = offset;
    for (std::size_t step = std::bit_floor(values.size()); step != 0; step >>= 1) {
        const std::size_t next = position + step;
        if (next <= values.size() && tree[next - 1] <= remaining) {
            position = next;
            remaining -= tree[next - 1];
        }
    }
    // Children with zero rows do not exist (every entry is at least its own row), so the child
    // at `position` covers the offset.
    return position;
}

void ChildRowIndex::EnsureTree() const {
    if (treeValid) {
        return;
    }
    tree = values;
    for (std::size_t j = 1; j <= tree.size(); ++j) {
        const std::size_t parent = j + LowBit(j);
        if (parent <= tree.size()) {
            tree[parent - 1] += tree[j - 1];
        }
    }
    treeValid = true;
}

void ChildRowIndex::AddToTree(std::size_t index, std::size_t delta) const {
    for (std::size_t j = index + 1; j <= tree.size(); j += LowBit(j)) {
        tree[j - 1] += delta;
    }
}

std::size_t ChildRowIndex::TreePrefix(std::size_t count) const {
    std::size_t sum = 0;
    for (std::size_t j = count; j != 0; j -= LowBit(j)) {
        sum += tree[j - 1];
    }
    return sum;
}

}  // namespace vell::hierarchyview
