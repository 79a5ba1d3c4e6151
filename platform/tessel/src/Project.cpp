#include "tessel/Project.h"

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
