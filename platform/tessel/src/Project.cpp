#include "tessel/Project.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "Operation.h"
#include "moxcore/utility/TextFolding.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Item.h"
#include "tessel/LinkError.h"

namespace tessel {

using faults::CountCall;
using faults::Operation;

Project::Project(std::shared_ptr<ServerBackend> backend, ProjectId id)
    : backend(std::move(backend)), id(id) {}

void Project::UnLink() {
    backend.reset();
    id = 0;
}

moxcore::filesupport::File Project::GetFile() const {
    CountCall(Operation::kProjectGetFile);
    return Linked().GetProjectFile(id);
}

Source Project::GetSource(const moxcore::utility::Guid& guid) const {
    CountCall(Operation::kProjectGetSource);
    ItemRecord record = Linked().GetSource(id, guid);
    return Source(backend, id, std::move(record));
}

SourceLookup Project::GetSources(const std::vector<moxcore::utility::Guid>& guids) const {
    SourceLookup lookup;
    lookup.sources.reserve(guids.size());
    // Counts up to `calls` calls and says how many passed; one that fails ends the lookup.
    const auto count = [&](std::size_t calls) {
        std::size_t passed = 0;
        try {
            for (; passed < calls; ++passed) {
                CountCall(Operation::kProjectGetSource);
            }
        } catch (const LinkError& injected) {
            lookup.failure = injected;
        }
        return passed;
    };
    std::size_t asked = 0;
    while (asked < guids.size()) {
        // The calls before the next one a fault rule names go to the server together, and are
        // counted once it has answered; the named call then fails on its own.
        const std::size_t clear =
            faults::CallsBeforeFault(Operation::kProjectGetSource, guids.size() - asked);
        if (clear == 0) {
            if (count(1) == 0) {
                return lookup;
            }
            // No fault after all (the rules changed meanwhile): this one goes alone.
            try {
                lookup.sources.emplace_back(backend, id, Linked().GetSource(id, guids[asked++]));
            } catch (const LinkError& error) {
                lookup.failure = error;
                return lookup;
            }
            continue;
        }
        SourceBatch batch;
        try {
            batch =
                Linked().GetSources(id, std::vector<moxcore::utility::Guid>(
                                            guids.begin() + asked, guids.begin() + asked + clear));
        } catch (const LinkError& error) {
            // Nothing was found: the first lookup is the one that failed.
            if (count(1) == 1) {
                lookup.failure = error;
            }
            return lookup;
        }
        const std::size_t made = batch.found.size() + (batch.failure ? 1 : 0);
        const std::size_t passed = count(made);
        // A rule added meanwhile may fail one of these calls: the lookups after it are dropped.
        const std::size_t kept = std::min(passed, batch.found.size());
        for (std::size_t i = 0; i < kept; ++i) {
            lookup.sources.emplace_back(backend, id, std::move(batch.found[i]));
        }
        if (passed < made) {
            return lookup;
        }
        if (batch.failure) {
            lookup.failure = std::move(batch.failure);
            return lookup;
        }
        asked += clear;
    }
    return lookup;
}

Item Project::GetRootItem() const {
    CountCall(Operation::kProjectGetRootItem);
    auto root = std::make_shared<const ItemList>(ItemList{Linked().GetRootItem(id)});
    return Item(backend, id, std::move(root), 0);
}

SearchBatch Project::Search(const std::u16string& text, SearchPosition from,
                            std::size_t maxMatches) const {
    CountCall(Operation::kProjectSearch);
    const std::u16string folded = moxcore::utility::FoldForMatching(text);
    if (folded.empty() || folded.size() > kMaxSearchText) {
        throw std::invalid_argument("a search needs a text of 1 to " +
                                    std::to_string(kMaxSearchText) + " units, folded");
    }
    if (maxMatches == 0) {
        throw std::invalid_argument("a search batch holds at least one match");
    }
    return Linked().SearchProject(id, folded, from, maxMatches);
}

void Project::PrepareSearch() const {
    CountCall(Operation::kProjectPrepareSearch);
    Linked().PrepareSearch(id);
}

ServerBackend& Project::Linked() const {
    if (!backend) {
        throw LinkError(errors::kNotLinked, "the project handle is not linked");
    }
    return *backend;
}

}  // namespace tessel
