#pragma once

#include <string>

#include "moxcore/filesupport/File.h"
#include "tessel/LinkError.h"

namespace tesselui {

// What the library was doing when a failure was caught, for the diagnostics sink.
struct ErrorContext {
    std::string operation = "link service call";
    moxcore::filesupport::File file;  // the file concerned; empty when there is none
};

// Shows the caution alert for a link-service failure: the localized "Tessel Error" title and the
// generic error text, and below it, dimmed, the path of the context's file when there is one.
// Nothing of the error itself (code or detail) is shown; the operation, the code, the file and
// the error's text go to the diagnostics sink first. Internal.
void ReportLinkError(const tessel::LinkError& error, const ErrorContext& context = {});

// Shows the caution alert for any other failure under the same title: `message` unchanged, or
// the generic error text when `message` is empty, with the file's details line as above. `cause`
// (an exception's text, say) goes to the diagnostics sink with the context first. Internal.
void ReportErrorMessage(const std::u16string& message, const ErrorContext& context = {},
                        const std::string& cause = {});

// The diagnostics of ReportLinkError and ReportErrorMessage alone, without an alert: for a
// failure that a later alert sums up. Internal.
void RecordLinkError(const tessel::LinkError& error, const ErrorContext& context = {});
void RecordErrorMessage(const ErrorContext& context, const std::string& cause);

}  // namespace tesselui
