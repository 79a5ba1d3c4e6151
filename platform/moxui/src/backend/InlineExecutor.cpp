#include "moxui/backend/BackgroundExecutor.h"

namespace moxui::backend {

void InlineExecutor::Execute(Job job, Wait /*wait*/) {
    try {
        job();
    } catch (...) {
        // As on a worker: a job reports its own failures through its result.
    }
}

}  // namespace moxui::backend
