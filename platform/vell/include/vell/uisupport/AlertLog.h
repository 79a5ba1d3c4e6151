#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "vell/uisupport/AlertPresenter.h"

namespace vell::uisupport {

// One alert as it was shown.
struct AlertRecord {
    AlertKind kind = AlertKind::kCaution;
    std::u16string title;
    std::u16string message;
    bool hadParent = false;
    // The dimmed line below the message (the file concerned); empty when there is none.
    std::u16string details{};

    friend bool operator==(const AlertRecord&, const AlertRecord&) = default;
};

// The process's record of the alerts that were shown without a presenter, oldest first. It keeps
// at most kCapacity records, dropping the oldest, so a long headless run cannot grow it without
// bound; DroppedCount says how many went that way since the last Clear.
class AlertLog {
public:
    static constexpr std::size_t kCapacity = 1024;

    static void Add(AlertRecord record);
    static std::vector<AlertRecord> Get();
    // Returns the records and empties the log.
    static std::vector<AlertRecord> Take();
    static void Clear();
    static std::size_t DroppedCount();
};

}  // namespace vell::uisupport
