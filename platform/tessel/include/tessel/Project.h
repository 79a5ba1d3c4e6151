#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "moxcore/filesupport/File.h"
#include "moxcore/utility/Guid.h"
#include "tessel/Item.h"
#include "tessel/LinkError.h"
#include "tessel/ServerBackend.h"

namespace tessel {

// What Project::GetSources found: the sources up to the first that failed, in the order asked
// for, and that one's LinkError (unset when every one was found).
struct SourceLookup {
    std::vector<Source> sources;
    std::optional<LinkError> failure;
};

// An open project, as a value handle. Default-constructed: not linked. Calls on an unlinked
// handle throw LinkError(errors::kNotLinked).
class Project {
public:
    Project() = default;
    Project(std::shared_ptr<ServerBackend> backend, ProjectId id);

    bool IsLinked() const { return backend != nullptr; }
    void UnLink();

    moxcore::filesupport::File GetFile() const;
    Source GetSource(const moxcore::utility::Guid& guid) const;
    // The sources of `guids`, as GetSource for each in turn until one throws; that error ends
    // the lookup and comes back in `failure` rather than thrown. It is counted as those calls
    // would be: one "Project.GetSource" call per source looked up, the failing one included,
    // and an injected fault fails the call it names exactly as it fails GetSource. Over a
    // socket the sources go in as few requests as the frames allow, not one each.
    SourceLookup GetSources(const std::vector<moxcore::utility::Guid>& guids) const;
    Item GetRootItem() const;

    // One batch of a search of the whole project for the items whose name contains `text`,
    // letter case and accents not counting (moxcore::utility::FoldForMatching): up to
    // `maxMatches` matches from `from` on, one request to the server whatever the transport.
    // Call again from the batch's `next` until it is kSearchDone. Throws
    // std::invalid_argument for a text that folds to nothing or to more than kMaxSearchText
    // units, or a maxMatches of 0, and LinkError as the other calls do.
    SearchBatch Search(const std::u16string& text, SearchPosition from = kSearchStart,
                       std::size_t maxMatches = kSearchBatchMatches) const;

    // Readies the server for searches of this project, ahead of the first (one request; the
    // embedded server folds the project's names once, and keeps them until it closes). A
    // search works without it. Throws LinkError as the other calls do.
    void PrepareSearch() const;

    // How many matches a batch holds unless the caller says otherwise.
    static constexpr std::size_t kSearchBatchMatches = 512;
    // The longest folded text a search takes: no name is looked for by more.
    static constexpr std::size_t kMaxSearchText = 4096;

    ProjectId GetId() const { return id; }
    const std::shared_ptr<ServerBackend>& GetBackend() const { return backend; }

private:
    // The backend, or LinkError(errors::kNotLinked).
    ServerBackend& Linked() const;

    std::shared_ptr<ServerBackend> backend;
    ProjectId id = 0;
};

}  // namespace tessel
