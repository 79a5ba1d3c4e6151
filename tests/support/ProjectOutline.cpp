/*
 * Parses an indented outline into a tree of items, then writes the tree as nested property-list
 * XML. ProjectFromOutline builds the tree with a stack of open containers; ItemText and Children
 * then call each other down the levels.
 */
#include "support/ProjectOutline.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

struct OutlineItem {
    std::string name;
    bool container = false;
    int number = 0;
    std::vector<OutlineItem> children;
};

// `value` must already be markup, since it goes in unquoted.
std::string Pair(const std::string& key, const std::string& value) {
    return "<prop.pair><key>" + key + "</key>" + value + "</prop.pair>";
}

std::string Children(const std::vector<OutlineItem>& items);

std::string ItemText(const OutlineItem& item) {
    std::string text = "<prop.list>";
    if (item.container) {
        text += Pair("children", Children(item.children));
    }
    text += Pair("guid", "<string>" + OutlineGuid(item.number) + "</string>");
    text += Pair("name", "<ustring>" + item.name + "</ustring>");
    text += Pair("type", std::string("<int type='signed' size='32'>") +
                             (item.container ? "1" : "0") + "</int>");
    return text + "</prop.list>";
}

std::string Children(const std::vector<OutlineItem>& items) {
    std::string text = "<prop.list>";
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Keys count from 0 within each list (child-0, child-1), while guids count from 1 over the
        // whole outline.
        text += Pair("child-" + std::to_string(i), ItemText(items[i]));
    }
    text +=
        Pair("count", "<int type='unsigned' size='32'>" + std::to_string(items.size()) + "</int>");
    return text + "</prop.list>";
}

}  // namespace

std::string OutlineGuid(int n) {
    // The prefix has 24 characters and the padded number 12, so 37 bytes with the terminator fit.
    char guid[40];
    std::snprintf(guid, sizeof guid, "e5000000-0000-4000-8000-%012d", n);
    return guid;
}

std::string ProjectFromOutline(const std::string& outline) {
    OutlineItem root;
    root.container = true;
    std::vector<OutlineItem*> open{&root};  // the containers a line can go into, by level
    std::istringstream lines(outline);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Blank lines are skipped before numbering and take no guid.
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) {
            continue;
        }
        const std::size_t level = indent / 2;
        // A line may go at most one level below the last container: after "Act 1/" at level 0,
        // `open` holds two entries, so an indent of 2 is accepted and 4 throws.
        if (indent % 2 != 0 || level >= open.size()) {
            throw std::invalid_argument("outline line out of place: " + line);
        }
        // Dropping the deeper levels must come before the push_back below, which may move the
        // siblings and leave pointers to them dangling. The containers still open lie outside the
        // vector that grows.
        open.resize(level + 1);
        OutlineItem item;
        item.name = line.substr(indent);
        item.container = item.name.back() == '/';
        if (item.container) {
            item.name.pop_back();
        }
        item.number = ++number;
        open.back()->children.push_back(std::move(item));
        // Looks at the stored item, as `item` has been moved from.
        if (open.back()->children.back().container) {
            open.push_back(&open.back()->children.back());
        }
    }
    // The root is written by hand because, unlike other containers, it carries no guid or name.
    return "<?xml version='1.0'?><prop.map version='4'><prop.list>" +
           Pair("TesselProject", "<int type='unsigned' size='32'>1</int>") +
           Pair("root", "<prop.list>" + Pair("children", Children(root.children)) +
                            Pair("type", "<int type='signed' size='32'>1</int>") + "</prop.list>") +
           "</prop.list></prop.map>";
}

}  // namespace testsupport
