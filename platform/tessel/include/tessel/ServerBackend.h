#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "moxcore/filesupport/File.h"
#include "moxcore/utility/Guid.h"
#include "tessel/ItemType.h"
#include "tessel/LinkError.h"

namespace tessel {

using ProjectId = std::uint64_t;
using ContainerId = std::uint64_t;
inline constexpr ContainerId kNoContainer = 0;

// What the service knows of one item. `children` names the container a type-1 item stands
// for (kNoContainer for other items).
struct ItemRecord {
    ItemType type = kItemTypeSource;
    std::u16string name;
    moxcore::utility::Guid guid;
    ContainerId children = kNoContainer;
};

using ItemList = std::vector<ItemRecord>;

// Where a search of a project goes on from: a position in the project's items taken in
// depth-first file order, as the server gives it in a batch's `next` (its value is the server's
// own; it may stand inside a match's way down). kSearchStart begins a search; a batch's `next`
// of kSearchDone ends it.
using SearchPosition = std::uint64_t;
inline constexpr SearchPosition kSearchStart = 0;
inline constexpr SearchPosition kSearchDone = ~SearchPosition{0};

// One batch of a search over a whole project, every container included. `items` come in
// depth-first file order; each match comes after the containers on its way down from the top
// container that this batch has not given yet, so every record can be placed under one already
// seen (a container may come again in a later batch). For each record, `parents` names the
// container it is in, and `matched` tells a match (1) from a container given only for what it
// holds (0). `next` is where the next batch starts, or kSearchDone. A way down whose names are
// too long for one batch is split: the batch ends inside it, with no match of its own, and the
// next one goes on with the containers below, placed under those the earlier batch gave.
struct SearchBatch {
    ItemList items;
    std::vector<ContainerId> parents;
    std::vector<std::uint8_t> matched;
    SearchPosition next = kSearchDone;
};

// What a lookup of many sources found, in the order they were asked for: the sources up to the
// first that failed, and why that one failed (unset when every one was found).
struct SourceBatch {
    ItemList found;
    std::optional<LinkError> failure;
};

// The server side behind the value handles: the embedded server, or a transport to a daemon.
// Every operation throws LinkError on failure.
class ServerBackend {
public:
    virtual ~ServerBackend();

    virtual std::u16string GetServerName() = 0;
    virtual std::u16string GetSourceKind() = 0;
    virtual std::vector<std::u16string> GetProjectExtensions() = 0;

    virtual ProjectId OpenProject(const moxcore::filesupport::File& file) = 0;
    virtual void CloseProject(ProjectId project) = 0;
    virtual moxcore::filesupport::File GetProjectFile(ProjectId project) = 0;

    // The project's top item; its `children` is kNoContainer when the project has no root.
    virtual ItemRecord GetRootItem(ProjectId project) = 0;
    // A source anywhere in the project, by its guid.
    virtual ItemRecord GetSource(ProjectId project, const moxcore::utility::Guid& guid) = 0;
    // Several sources at once, as GetSource for each in turn until one throws. The base calls
    // GetSource; a transport asks for them in as few requests as it can.
    virtual SourceBatch GetSources(ProjectId project,
                                   const std::vector<moxcore::utility::Guid>& guids);
    // All items of a container, in file order, in one call.
    virtual std::shared_ptr<const ItemList> GetContainerItems(ProjectId project,
                                                              ContainerId container) = 0;

    // Up to `maxMatches` (at least one) matches of `foldedText` (moxcore::utility::
    // FoldForMatching form, not empty) among the names of the project's items, sources and
    // containers alike, from `from` on; a batch may also stop early to keep its size bounded.
    virtual SearchBatch SearchProject(ProjectId project, const std::u16string& foldedText,
                                      SearchPosition from, std::size_t maxMatches) = 0;
    // Readies the project for searches ahead of the first, so that it costs what a later one
    // does. A server that keeps nothing for searches does nothing, as the base does.
    virtual void PrepareSearch(ProjectId /*project*/) {}

    // The number of projects open on this server now.
    virtual std::size_t GetOpenProjectCount() = 0;
    // Of those, the ones opened through this backend and still open. A backend that is the
    // server's only client (the embedded server) counts them all; a transport shared with other
    // clients counts only its own.
    virtual std::size_t GetOwnOpenProjectCount() { return GetOpenProjectCount(); }
};

}  // namespace tessel
