/*
 * Builds the pane's texts from localized templates, mapping a link error's code to one sentence
 * and filling the file name or the code into "@0".
 */
#include "browser/PaneMessage.h"

#include <cstdio>

#include "browser/ServerLoss.h"
#include "moxcore/config/Localizer.h"
#include "moxcore/utility/ReplaceInString.h"
#include "moxcore/utility/UnicodeString.h"
#include "tessel/ErrorCodes.h"

namespace tesselui {

namespace {

std::u16string Localized(const char* keyWithDefault) {
    return moxcore::config::Localizer::Get().GetString(keyWithDefault);
}

// Tests the known codes first and falls back to printing the number, so an unfamiliar code still
// gives the person something to report.
std::u16string Cause(std::int32_t code) {
    namespace errors = tessel::errors;
    if (code == errors::kFileNotFound) {
        return Localized("$$$/tesselui/SourcePane/Missing=The file is missing or cannot be read.");
    }
    if (code == errors::kNotAProjectFile) {
        return Localized(
            "$$$/tesselui/SourcePane/NotAProject=It is not a project file, or it is damaged.");
    }
    if (code == errors::kNoServer) {
        return Localized("$$$/tesselui/SourcePane/NoServer=No server opens files of this kind.");
    }
    // Matches a family of codes, not one value: 0x800706BA has the low 16 bits 0x06BA, which is
    // 1722, and so lands here.
    if (IsServerLost(code)) {
        return Localized("$$$/tesselui/SourcePane/ServerLost=Its server is not answering.");
    }
    if (code == errors::kLimitReached) {
        return Localized(
            "$$$/tesselui/SourcePane/Limit=Its server has as many projects open as it allows.");
    }
    char hex[16];
    // The cast prints a negative code as its bit pattern: -2147467259 becomes 0x80004005. That is
    // ten characters, which fit the buffer with their terminator.
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    return moxcore::utility::ReplaceInString(
        Localized("$$$/tesselui/SourcePane/Other=The link service reported error @0."),
        moxcore::utility::UTF8to16(hex));
}

}  // namespace

std::u16string OpenFailureMessage(const tessel::LinkError& error,
                                  const moxcore::filesupport::File& file) {
    const std::u16string name = moxcore::utility::DisplayText(file.GetName());
    // Only the first line goes through this replacement; the cause is appended complete.
    return moxcore::utility::ReplaceInString(
               Localized("$$$/tesselui/SourcePane/CannotOpen=“@0” cannot be opened."), name) +
           u"\n" + Cause(error.errorCode);
}

std::u16string EmptyProjectMessage() {
    return Localized("$$$/tesselui/SourcePane/NoSources=This project has no sources.");
}

}  // namespace tesselui
