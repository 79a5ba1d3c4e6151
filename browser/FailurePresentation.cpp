/*
 * Chooses how a source tree failure is shown from the step it happened in: ReportLinkError or
 * RecordLinkError, each given the step's description and the project file.
 */
#include "browser/FailurePresentation.h"

#include "browser/ServerLoss.h"
#include "browser/SourceTreeMessage.h"
#include "import/shared/ErrorReporting.h"

namespace tesselui {

void PresentSourceTreeFailure(const SourceTreeFailure& failure) {
    using Step = SourceTreeFailure::Step;
    switch (failure.step) {
        case Step::kOpen:
            ReportLinkError(failure.error, {"open project", failure.file});
            return;
        case Step::kSearch:
            // Only a search looks at the error code, as a lost server is reported while any other
            // end is just recorded.
            if (IsServerLost(failure.error.errorCode)) {
                ReportLinkError(failure.error, {"search project", failure.file});
            } else {
                RecordLinkError(failure.error, {"search project", failure.file});
            }
            return;
        case Step::kListing:
            RecordLinkError(failure.error, {"list container", failure.file});
            return;
    }
}

}  // namespace tesselui
