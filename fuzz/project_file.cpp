// Fuzzes the embedded server's project reading against a reference: the input is a project
// file. The server reads it in one streaming pass; the reference reads it as a whole
// property-list tree and checks it item by item in child-index order. Both must accept the
// same files with the same items and container ids, and refuse the same files with the same
// message.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/Error.h"
#include "moxcore/utility/UnicodeString.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/LinkError.h"

namespace {

using moxcore::proplist::PropList;

// What the tree reader makes of an accepted file. A file without a "root" key leaves the list
// empty and the root at kNoContainer.
struct Reference {
    std::vector<std::vector<tessel::ItemRecord>> containers;  // by id - 1
    tessel::ContainerId root = tessel::kNoContainer;
};

// The tree reader of the project form: every check in the order of a depth-first walk in
// child-index order, the first that fails throwing.
class TreeReader {
public:
    // Keeps a reference to the limits, so they must outlive the reader.
    explicit TreeReader(const tessel::ProjectLimits& limits) : limits(limits) {}

    // Good for one call per reader: the item count, the path and the result carry over, and the
    // result is moved out at the end.
    Reference Read(const PropList& top) {
        if (!top.Has("TesselProject")) {
            Fail("no \"TesselProject\" key");
        }
        const auto version = top.GetUInt32("TesselProject");
        if (!version) {
            Fail("\"TesselProject\" is not an unsigned 32-bit number");
        }
        if (*version != 1) {
            Fail("unsupported project version " + std::to_string(*version));
        }
        if (top.Has("root")) {
            const PropList* root = top.GetList("root");
            if (root == nullptr) {
                Fail("\"root\" is not a map");
            }
            // Type, name, guid, then children: with several faults in one item the first check
            // decides the message, which is compared with the server's. The root's name and guid
            // are read for their checks alone.
            if (Type(*root) != tessel::kItemTypeContainer) {
                Fail("the root is not a container");
            }
            Name(*root, false);
            Guid(*root, false);
            result.root =
                Container(root->Find("children") ? root->GetList("children") : nullptr, 1);
        }
        // The move is written out because a returned member, unlike a local, would be copied.
        return std::move(result);
    }

private:
    // Takes its id before reading its items, so a container is numbered ahead of all it holds: a
    // root holding A (which holds C) and then B gives root 1, A 2, C 3, B 4. The items gather in a
    // local list because the recursion grows result.containers, which would invalidate a reference
    // into it.
    tessel::ContainerId Container(const PropList* children, std::size_t level) {
        result.containers.emplace_back();
        const tessel::ContainerId id = result.containers.size();
        std::vector<tessel::ItemRecord> items;
        if (children != nullptr) {
            const auto count = children->GetUInt32("count");
            if (!count) {
                Fail("children without an unsigned 32-bit \"count\"");
            }
            // The map holds "count" itself plus one entry per child, so a count of 2 needs a size
            // of 3; with every child-N then found, no stray key can remain. The sum is 64-bit so
            // that the largest count does not wrap to 0.
            if (std::uint64_t{*count} + 1 != children->Size()) {
                Fail("\"count\" " + std::to_string(*count) + " does not match the children");
            }
            // An empty container is accepted one level beyond the limit; only items there are
            // refused. With maxDepth 6 the recursion therefore ends at level 7.
            if (*count > 0 && level > limits.maxDepth) {
                Fail("items nested deeper than " + std::to_string(limits.maxDepth) + " levels");
            }
            for (std::uint32_t i = 0; i < *count; ++i) {
                // Pushed before the child is looked up, so that a failure about it names it. A
                // throw leaves the path as it is, since the reader is then done.
                path.push_back(i);
                const PropList* child = children->GetList("child-" + std::to_string(i));
                if (child == nullptr) {
                    Fail("missing, or not a map");
                }
                // Counts over the whole project, not per container, and before the item's own
                // checks: at a limit of 40 the 41st item fails whatever it holds.
                if (++itemCount > limits.maxItems) {
                    Fail("more than " + std::to_string(limits.maxItems) + " items");
                }
                tessel::ItemRecord record;
                record.type = static_cast<tessel::ItemType>(Type(*child));
                record.name = Name(*child, true);
                record.guid = Guid(*child, true);
                // Children of an item of another type are neither read nor counted here. A
                // container without "children" still gets an id and an empty list.
                if (record.type == tessel::kItemTypeContainer) {
                    const PropList* grandchildren = nullptr;
                    if (child->Has("children")) {
                        grandchildren = child->GetList("children");
                        if (grandchildren == nullptr) {
                            Fail("\"children\" is not a map");
                        }
                    }
                    record.children = Container(grandchildren, level + 1);
                }
                items.push_back(std::move(record));
                path.pop_back();
            }
        }
        result.containers[id - 1] = std::move(items);
        return id;
    }

    // Accepts every signed 32-bit value, including types this reader gives no meaning to.
    std::int32_t Type(const PropList& item) {
        const auto type = item.GetInt32("type");
        if (!type) {
            Fail("\"type\" is missing or not a signed 32-bit number");
        }
        return *type;
    }

    // Optional covers only a missing name; one that is present with the wrong type fails in either
    // case.
    std::u16string Name(const PropList& item, bool required) {
        if (!required && !item.Has("name")) {
            return {};
        }
        const std::u16string* name = item.GetUString("name");
        if (name == nullptr) {
            Fail("\"name\" is missing or not a ustring");
        }
        return *name;
    }

    moxcore::utility::Guid Guid(const PropList& item, bool required) {
        if (!required && !item.Has("guid")) {
            return {};
        }
        const std::string* text = item.GetString("guid");
        if (text == nullptr) {
            Fail("\"guid\" is missing or not a string");
        }
        // Turns the constructor's exception into this reader's own message, with at most 64 bytes
        // of the text quoted.
        try {
            return moxcore::utility::Guid(*text);
        } catch (const std::exception&) {
            Fail("\"guid\" \"" + text->substr(0, 64) + "\" is not a guid");
        }
    }

    // Puts the place of the current item before the reason: a path of 2, 0 gives
    // "root/child-2/child-0: ...", an empty path the reason alone.
    [[noreturn]] void Fail(const std::string& why) const {
        std::string where;
        for (const std::uint32_t index : path) {
            where += (where.empty() ? "root/child-" : "/child-") + std::to_string(index);
        }
        throw std::runtime_error(where.empty() ? why : where + ": " + why);
    }

    const tessel::ProjectLimits& limits;
    Reference result;
    std::size_t itemCount = 0;
    std::vector<std::uint32_t> path;
};

// Comparing the children ids makes the numbering of containers part of the check, not just their
// contents.
bool Same(const tessel::ItemRecord& a, const tessel::ItemRecord& b) {
    return a.type == b.type && a.name == b.name && a.guid == b.guid && a.children == b.children;
}

// Aborts rather than throws, so that the fuzzer records the input and no catch block here can
// swallow the failure.
void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "project_file: %s\n", what);
        std::abort();
    }
}

// The process id keeps fuzzers running side by side from overwriting each other's file; within one
// process every input reuses the same path.
const std::filesystem::path& InputPath() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("fuzz-project-" + std::to_string(::getpid()) + ".kinemoproj");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Small limits, so that inputs of fuzzing size reach them.
    tessel::ProjectLimits limits;
    limits.maxItems = 40;
    limits.maxDepth = 6;

    // Either this is set or expectedError holds the reason, be it from parsing the property list
    // or from the tree reader's checks.
    std::optional<Reference> expected;
    std::string expectedError;
    try {
        expected = TreeReader(limits).Read(moxcore::proplist::ReadPropList(bytes));
    } catch (const std::exception& error) {
        expectedError = error.what();
    }

    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the server opens it.
    std::ofstream(InputPath(), std::ios::binary | std::ios::trunc) << bytes;
    tessel::EmbeddedServer server(u"Kinemo", u"Composition", {u".kinemoproj"}, limits);
    tessel::ProjectId project = 0;
    try {
        project = server.OpenProject(moxcore::filesupport::File(InputPath()));
    } catch (const tessel::LinkError& error) {
        Check(server.GetOpenProjectCount() == 0, "a refused project is open");
        const std::string what = error.what();
        // The item limit counts the items as the file gives them, those in the children of an
        // item that turns out to be no container too, and it stops the read where it is
        // reached: its refusal may name another item, or come where the tree reader counts
        // fewer items. A fault of the file itself still comes first.
        const std::string limit = "more than " + std::to_string(limits.maxItems) + " items";
        // Only the limit's wording is looked for, as the place named before it may differ.
        if (expectedError.find(limit) != std::string::npos) {
            Check(what.find(limit) != std::string::npos, "the item limit is not reached");
            return 0;
        }
        // The tree reader did not reach the limit here: it accepted the file or found another
        // fault. Both are allowed, unless that fault is in the property list itself.
        if (what.find(limit) != std::string::npos) {
            Check(expectedError.find("property list") == std::string::npos,
                  "the item limit is reported before a fault of the file");
            return 0;
        }
        Check(!expected, "refused a file the tree reader accepts");
        // The server's message names the file before the reader's own.
        Check(what.size() >= expectedError.size() &&
                  what.compare(what.size() - expectedError.size(), expectedError.size(),
                               expectedError) == 0,
              "refused with another message than the tree reader's");
        return 0;
    }
    Check(expected.has_value(), "accepted a file the tree reader refuses");
    Check(server.GetRootItem(project).children == expected->root, "another root container");
    for (std::size_t id = 1; id <= expected->containers.size(); ++id) {
        const auto items = server.GetContainerItems(project, id);
        const auto& want = expected->containers[id - 1];
        // The sizes are compared first because std::equal takes its length from the server's items
        // alone and could run past the end of want.
        Check(items->size() == want.size() &&
                  std::equal(items->begin(), items->end(), want.begin(), Same),
              "another container");
        for (const tessel::ItemRecord& item : want) {
            if (item.type != tessel::kItemTypeSource) {
                continue;
            }
            // The first source of that guid in depth-first order.
            const tessel::ItemRecord* first = nullptr;
            // Walks depth-first without recursion: stack holds the open containers, next the index
            // of the following item in each, and both grow and shrink together. If the root holds
            // a container with source X and then another X, the nested one is found first.
            std::vector<tessel::ContainerId> stack{expected->root};
            std::vector<std::size_t> next{0};
            while (first == nullptr && !stack.empty()) {
                const auto& list = expected->containers[stack.back() - 1];
                if (next.back() == list.size()) {
                    stack.pop_back();
                    next.pop_back();
                    continue;
                }
                // The index moves on before a container is entered, so the walk resumes after it
                // once that container is exhausted.
                const tessel::ItemRecord& candidate = list[next.back()++];
                if (candidate.type == tessel::kItemTypeSource && candidate.guid == item.guid) {
                    first = &candidate;
                } else if (candidate.type == tessel::kItemTypeContainer) {
                    stack.push_back(candidate.children);
                    next.push_back(0);
                }
            }
            Check(first != nullptr && Same(server.GetSource(project, item.guid), *first),
                  "GetSource finds another source");
        }
    }
    // The loop above sees only ids the reference knows. With 3 containers there, asking for id 4
    // must throw, or the server made one too many.
    bool beyond = false;
    try {
        server.GetContainerItems(project, expected->containers.size() + 1);
        beyond = true;
    } catch (const tessel::LinkError&) {
    }
    Check(!beyond, "more containers than the tree reader's");
    server.CloseProject(project);
    return 0;
}
