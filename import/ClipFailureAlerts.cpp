/*
 * Sends a failure either to an alert or to a record, and sums up the held-back ones at the end.
 * LinkFailure and OtherFailure each ask Shows exactly once, because asking also counts: a second
 * call would count the same failure twice. Finish works from that count, so it belongs after the
 * last failure.
 */
#include "import/ClipFailureAlerts.h"

#include "moxcore/config/Localizer.h"
#include "moxcore/utility/ReplaceInString.h"
#include "moxcore/utility/UnicodeString.h"

namespace tesselui {

namespace {

std::u16string MoreFailuresText(std::size_t more) {
    const moxcore::config::Localizer& localizer = moxcore::config::Localizer::Get();
    if (more == 1) {
        return localizer.GetString(
            "$$$/tesselui/ClipImport/OneMoreFailure=1 more project could not be imported.");
    }
    return moxcore::utility::ReplaceInString(
        localizer.GetString(
            "$$$/tesselui/ClipImport/MoreFailures=@0 more projects could not be imported."),
        moxcore::utility::UTF8to16(std::to_string(more)));
}

}  // namespace

void ClipFailureAlerts::LinkFailure(const tessel::LinkError& error, const ErrorContext& context) {
    if (Shows()) {
        ReportLinkError(error, context);
    } else {
        RecordLinkError(error, context);
    }
}

void ClipFailureAlerts::OtherFailure(const std::u16string& message, const ErrorContext& context,
                                     const std::string& cause) {
    if (Shows()) {
        ReportErrorMessage(message, context, cause);
    } else {
        RecordErrorMessage(context, cause);
    }
}

void ClipFailureAlerts::Finish() {
    if (failures <= kShownFailures) {
        return;
    }
    // The early return keeps this at 1 or more: 7 failures less the 3 shown leave 4. The summary
    // goes straight to ReportErrorMessage, past Shows, so it does not count as a failure itself.
    const std::size_t more = failures - kShownFailures;
    ReportErrorMessage(MoreFailuresText(more), {"clip data import", {}},
                       std::to_string(more) + " more failure(s), not shown one by one");
    failures = 0;
}

}  // namespace tesselui
