#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "moxcore/utility/Guid.h"
#include "tessel/ServerBackend.h"

namespace tessel::wire {

// The operations a daemon serves, one per ServerBackend operation.
enum class Operation : std::uint8_t {
    kGetServerName = 1,
    kGetSourceKind,
    kGetProjectExtensions,
    kOpenProject,
    kCloseProject,
    kGetProjectFile,
    kGetRootItem,
    kGetSource,
    kGetContainerItems,
    kGetOpenProjectCount,
    kSearchProject,
    kPrepareSearch,
    kGetSources,
};

// One request. Every request names its server; `project` goes with the operations on a
// project, `container` with kGetContainerItems, `path` with kOpenProject and `guid` with
// kGetSource, `guids` with kGetSources, `text` (folded), `from` and `limit` with
// kSearchProject. Fields an operation does not take are left at their defaults.
struct Request {
    Operation operation = Operation::kGetServerName;
    std::u16string server;
    ProjectId project = 0;
    ContainerId container = kNoContainer;
    std::u16string path;
    moxcore::utility::Guid guid;
    std::vector<moxcore::utility::Guid> guids;
    std::u16string text;
    std::uint64_t from = 0;
    std::uint64_t limit = 0;

    friend bool operator==(const Request&, const Request&) = default;
};

// What a reply frame can carry; which field is set follows from the request. `error` non-zero
// is a failure (a LinkError code with its `detail`), and then nothing else is set.
// kGetServerName, kGetSourceKind: `text`. kGetProjectExtensions: `texts`. kOpenProject,
// kGetOpenProjectCount: `number`. kGetProjectFile: `path`. kGetRootItem, kGetSource: one item
// in `items`. kGetContainerItems: a run of frames, each with part of `items`, `more` set on
// all but the last. kSearchProject: one frame, with `items`, `parents` and `matched` (a
// SearchBatch) and the batch's `next` in `number`. kCloseProject, kPrepareSearch: nothing.
// kGetSources: the sources found, in the order asked for, as a run of frames like
// kGetContainerItems'; when one is not found the run ends instead with an error frame, that
// source's failure, after frames (all with `more`) holding the ones before it.
struct Reply {
    std::int32_t error = 0;
    std::string detail;
    std::u16string text;
    std::vector<std::u16string> texts;
    std::uint64_t number = 0;
    std::u16string path;
    ItemList items;
    std::vector<ContainerId> parents;
    std::vector<std::uint8_t> matched;
    bool more = false;
};

}  // namespace tessel::wire
