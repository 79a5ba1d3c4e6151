/*
 * Makes a project of a given size and shape from a seed, as a property list in the form
 * ProjectReader reads. The options are checked first, TreeBuilder then lays out all nodes in one
 * flat vector linked by indices, and WriteItem and WriteChildren copy that tree into nested lists.
 * Every choice draws from one random sequence, so equal options give the same project, and adding,
 * dropping or reordering a draw changes what a seed produces.
 */
#include "tessel/ProjectGenerator.h"

#include <array>
#include <string>
#include <vector>

#include "moxcore/utility/Error.h"
#include "moxcore/utility/Guid.h"
#include "moxcore/utility/UnicodeString.h"
#include "tessel/ItemType.h"
#include "tessel/ProjectLimits.h"

namespace tessel {

using moxcore::proplist::PropList;

namespace {

// splitmix64: tiny, fast, and the same sequence everywhere, unlike the standard distributions.
// Its outputs are all distinct within its period, which keeps the guids below distinct.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state(seed) {}

    std::uint64_t Next() {
        // The step is odd, so the state takes every 64-bit value before it repeats, and the mixing
        // below can be undone, so that different states give different outputs.
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Below `bound` (> 0). The slight modulo bias does not matter for test data.
    std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }

private:
    std::uint64_t state;
};

struct Node {
    bool isContainer = false;
    std::uint32_t number = 0;  // "Comp N" / "Bin N"
    std::uint32_t level = 0;   // container levels above the node; the root is 0
    moxcore::utility::Guid guid;
    std::vector<std::uint32_t> children;
};

// Takes two outputs and stores each with its highest byte first. Shifting instead of copying
// memory gives the same guid whatever the machine's byte order.
moxcore::utility::Guid MakeGuid(SplitMix64& random) {
    std::array<std::uint8_t, 16> bytes{};
    for (int half = 0; half < 2; ++half) {
        const std::uint64_t word = random.Next();
        for (int i = 0; i < 8; ++i) {
            bytes[half * 8 + i] = static_cast<std::uint8_t>(word >> (56 - 8 * i));
        }
    }
    return moxcore::utility::Guid::FromBytes(bytes);
}

void CheckOptions(const GeneratorOptions& options) {
    const ProjectLimits limits;
    // With more containers than items, Build would turn every item into a container and still fall
    // short of the number asked for.
    if (options.containers > options.items) {
        moxcore::utility::ThrowError("more containers than items");
    }
    // Sources may stand one level below the deepest container.
    const std::size_t maxDepth = limits.maxDepth - 1;
    // Build lets the root take containers whatever the depth, so a depth of 0 could not be kept.
    if (options.depth == 0 || options.depth > maxDepth) {
        moxcore::utility::ThrowError("the depth must be 1 to " + std::to_string(maxDepth));
    }
    if (options.items > limits.maxItems) {
        moxcore::utility::ThrowError("at most " + std::to_string(limits.maxItems) + " items");
    }
}

// The project's shape: nodes[0] is the root; every other node hangs below a container.
class TreeBuilder {
public:
    explicit TreeBuilder(const GeneratorOptions& options)
        : options(options), random(options.seed) {}

    std::vector<Node> Build() {
        nodes.reserve(std::size_t{options.items} + 1);
        nodes.push_back(Node{true, 0, 0, {}, {}});
        allContainers.push_back(0);
        nestingParents.push_back(0);
        std::uint32_t containersLeft = options.containers;
        for (std::uint32_t left = options.items; left > 0; --left) {
            // Selection sampling: exactly `containers` of the items become containers.
            const bool isContainer = random.Below(left) < containersLeft;
            containersLeft -= isContainer ? 1 : 0;
            AddNode(isContainer);
        }
        // `nodes` is a member, which a plain return would copy. The builder is used up afterwards.
        return std::move(nodes);
    }

private:
    void AddNode(bool isContainer) {
        const std::vector<std::uint32_t>& parents = isContainer ? nestingParents : allContainers;
        // Neither list is ever empty, because Build puts the root in both before the first item.
        const std::uint32_t parent = parents[random.Below(parents.size())];
        const auto index = static_cast<std::uint32_t>(nodes.size());
        Node node;
        node.isContainer = isContainer;
        // The two kinds are numbered apart, each from 1, so a project may hold both "Bin 1" and
        // "Comp 1".
        node.number = isContainer ? ++containerCount : ++sourceCount;
        node.level = nodes[parent].level + 1;
        node.guid = MakeGuid(random);
        nodes.push_back(std::move(node));
        // The parent is reached by index again, since the push above may have moved all nodes.
        nodes[parent].children.push_back(index);
        if (isContainer) {
            allContainers.push_back(index);
            // With a depth of 2, a container at level 1 may take further containers, while one at
            // level 2 takes only sources.
            if (nodes[index].level < options.depth) {
                nestingParents.push_back(index);
            }
        }
    }

    // Held by reference, so the options must outlive the builder.
    const GeneratorOptions& options;
    SplitMix64 random;
    std::vector<Node> nodes;
    std::vector<std::uint32_t> allContainers;   // parents a source may take
    std::vector<std::uint32_t> nestingParents;  // parents a container may take
    std::uint32_t containerCount = 0;
    std::uint32_t sourceCount = 0;
};

// Declared ahead because it and WriteItem call each other. The recursion goes no deeper than the
// containers nest, which CheckOptions limits.
void WriteChildren(const std::vector<Node>& nodes, const Node& container, PropList& children);

void WriteItem(const std::vector<Node>& nodes, const Node& node, PropList& item) {
    const std::string prefix = node.isContainer ? "Bin " : "Comp ";
    item.SetInt32("type", node.isContainer ? kItemTypeContainer : kItemTypeSource);
    item.SetUString("name", moxcore::utility::UTF8to16(prefix + std::to_string(node.number)));
    item.SetString("guid", node.guid.ToString());
    if (node.isContainer) {
        WriteChildren(nodes, node, item.SetList("children"));
    }
}

void WriteChildren(const std::vector<Node>& nodes, const Node& container, PropList& children) {
    // ProjectReader accepts a container only if "count" equals the number of children and their
    // keys run from "child-0" without a gap.
    children.SetUInt32("count", static_cast<std::uint32_t>(container.children.size()));
    for (std::size_t i = 0; i < container.children.size(); ++i) {
        PropList& item = children.SetList("child-" + std::to_string(i));
        WriteItem(nodes, nodes[container.children[i]], item);
    }
}

}  // namespace

PropList GenerateProject(const GeneratorOptions& options) {
    CheckOptions(options);
    const std::vector<Node> nodes = TreeBuilder(options).Build();
    PropList top;
    top.SetUInt32("TesselProject", 1);
    PropList& root = top.SetList("root");
    // The root gets neither name nor guid, which the reader accepts for the root alone.
    root.SetInt32("type", kItemTypeContainer);
    WriteChildren(nodes, nodes[0], root.SetList("children"));
    return top;
}

}  // namespace tessel
