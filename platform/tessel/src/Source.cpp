#include <utility>

#include "tessel/Item.h"

namespace tessel {

Source::Source(std::shared_ptr<ServerBackend> backend, ProjectId project, ItemRecord record)
    : backend(std::move(backend)), project(project), record(std::move(record)) {}

}  // namespace tessel
