/*
 * Records an alert before trying to show it, then uses the current display backend or, without
 * one, a UTF-8 line on stderr.
 */
#include "UnpresentedAlert.h"

#include <cstdio>
#include <string>

#include "moxcore/utility/UnicodeString.h"
#include "moxui/backend/DisplayBackend.h"

namespace vell::uisupport {

void ShowUnpresentedAlert(const AlertRecord& record) {
    AlertLog::Add(record);
    if (moxui::backend::DisplayBackend* backend = moxui::backend::DisplayBackend::GetCurrent()) {
        backend->ShowDetailedAlert(record.title, record.message, record.details);
        return;
    }
    // The line is built whole and written by one fputs, so its parts stay together.
    std::string line = moxcore::utility::UTF16to8(record.title) + ": " +
                       moxcore::utility::UTF16to8(record.message);
    if (!record.details.empty()) {
        line += " (" + moxcore::utility::UTF16to8(record.details) + ")";
    }
    line += "\n";
    std::fputs(line.c_str(), stderr);
}

}  // namespace vell::uisupport
