/*
 * Supplies the default GetSources for backends without a batched request: one GetSource call per
 * guid, in the order given.
 */
#include "tessel/ServerBackend.h"

namespace tessel {

ServerBackend::~ServerBackend() = default;

SourceBatch ServerBackend::GetSources(ProjectId project,
                                      const std::vector<moxcore::utility::Guid>& guids) {
    SourceBatch batch;
    batch.found.reserve(guids.size());
    for (const moxcore::utility::Guid& guid : guids) {
        try {
            batch.found.push_back(GetSource(project, guid));
        } catch (const LinkError& error) {
            // Sources found before this guid stay in the batch, and later guids are not asked for.
            batch.failure = error;
            break;
        }
    }
    return batch;
}

}  // namespace tessel
