#pragma once

#include <string>

#include "tessel/LinkError.h"

namespace tesselui {

// Shows the caution alert for a link-service failure: the localized "Tessel Error" title and the
// generic error text. Nothing of the error itself (code or detail) is shown. Internal.
void ReportLinkError(const tessel::LinkError& error);

// Shows the caution alert for any other failure under the same title: `message` unchanged, or
// the generic error text when `message` is empty. Internal.
void ReportErrorMessage(const std::u16string& message);

}  // namespace tesselui
