#pragma once

#include <cstddef>
#include <string>

#include "import/shared/ErrorReporting.h"

namespace tesselui {

// The alerts of one clip data import. The first kShownFailures failures are shown one alert
// each, as they happen; every later one only goes to the diagnostics sink, and Finish sums them
// up in one alert that says how many more projects could not be imported. A paste naming
// thousands of missing projects so costs the user four alerts, not thousands.
class ClipFailureAlerts {
public:
    static constexpr std::size_t kShownFailures = 3;

    void LinkFailure(const tessel::LinkError& error, const ErrorContext& context);
    // `message` empty: the generic error text.
    void OtherFailure(const std::u16string& message, const ErrorContext& context,
                      const std::string& cause);
    // Shows the summary alert when failures were held back.
    void Finish();

private:
    // Counts the failure; true when it is to be shown.
    bool Shows() { return ++failures <= kShownFailures; }

    std::size_t failures = 0;
};

}  // namespace tesselui
