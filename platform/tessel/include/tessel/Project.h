#pragma once

#include <memory>

#include "moxcore/filesupport/File.h"
#include "moxcore/utility/Guid.h"
#include "tessel/ServerBackend.h"

namespace tessel {

class Item;
class Source;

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
