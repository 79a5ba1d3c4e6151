#include "import/shared/ErrorReporting.h"

#include "moxcore/config/Localizer.h"
#include "moxcore/utility/UnicodeString.h"
#include "tesselui/Diagnostics.h"
#include "vell/uisupport/Alert.h"

namespace tesselui {

namespace {

std::u16string ErrorTitle() {
    return moxcore::config::Localizer::Get().GetString(
        "$$$/tesselui/errutil/ErrTitle=Tessel Error");
}

std::u16string GenericErrorText() {
    return moxcore::config::Localizer::Get().GetString(
        "$$$/tesselui/errutil/ErrNoParams=An Orvane Tessel error occurred.");
}

// A path no file system holds (a clip's text, say) is cut to its end, the file's name, so an
// alert never carries megabytes.
constexpr std::size_t kMaxDetails = 4096;

// The alert's details line: the file the failure concerns, as the file browser shows its path.
std::u16string Details(const ErrorContext& context) {
    if (context.file.IsEmpty()) {
        return {};
    }
    std::u16string path = moxcore::utility::DisplayText(context.file.GetPath());
    if (path.size() > kMaxDetails) {
        path = u"\u2026" + path.substr(path.size() - (kMaxDetails - 1));
    }
    return path;
}

}  // namespace

void RecordLinkError(const tessel::LinkError& error, const ErrorContext& context) {
    GetDiagnosticsSink().Report(
        Diagnostic{context.operation, error.errorCode, context.file, error.what()});
}

void RecordErrorMessage(const ErrorContext& context, const std::string& cause) {
    GetDiagnosticsSink().Report(Diagnostic{context.operation, std::nullopt, context.file, cause});
}

void ReportLinkError(const tessel::LinkError& error, const ErrorContext& context) {
    RecordLinkError(error, context);
    vell::uisupport::Alert::ShowCaution(ErrorTitle(), GenericErrorText(), Details(context),
                                        nullptr);
}

void ReportErrorMessage(const std::u16string& message, const ErrorContext& context,
                        const std::string& cause) {
    RecordErrorMessage(context, cause);
    const std::u16string text = message.empty() ? GenericErrorText() : message;
    vell::uisupport::Alert::ShowCaution(ErrorTitle(), text, Details(context), nullptr);
}

}  // namespace tesselui
