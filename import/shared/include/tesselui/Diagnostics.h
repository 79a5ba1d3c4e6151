#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "moxcore/filesupport/File.h"
#include "tesselui/Export.h"

namespace tesselui {

/// The cause behind one alert the library shows: what it was doing, the link service's error
/// code when a LinkError was the cause, the file concerned and the error's own text. The alert
/// itself keeps its fixed, localised wording; this is what tells "file not found" from "not a
/// project file".
struct TESSELUI_API Diagnostic {
    std::string operation;                  ///< e.g. "open project", "clip import"
    std::optional<std::int32_t> errorCode;  ///< LinkError::errorCode, when the cause was one
    moxcore::filesupport::File file;        ///< the file concerned; empty when there is none
    std::string detail;                     ///< the error's what() text; may be empty
};

/// Receives the cause of every alert, just before the alert is shown, on the thread that shows
/// it (the host's UI thread). The library logs nothing of its own accord: until the host
/// installs a sink, diagnostics are dropped.
class TESSELUI_API DiagnosticsSink {
public:
    virtual ~DiagnosticsSink();
    /// Takes one diagnostic; it must not throw, and must not show an alert itself.
    virtual void Report(const Diagnostic& diagnostic) = 0;
};

/// A ready-made sink for hosts that want the causes on their standard error: one line per
/// diagnostic, in the form FormatDiagnostic gives.
class TESSELUI_API StderrDiagnosticsSink : public DiagnosticsSink {
public:
    /// Writes FormatDiagnostic(diagnostic) and a line break to stderr.
    void Report(const Diagnostic& diagnostic) override;
};

/// Installs `sink` (not owned; the host keeps it alive while installed) and returns the sink
/// installed before, null when none was. Null drops diagnostics again.
TESSELUI_API DiagnosticsSink* SetDiagnosticsSink(DiagnosticsSink* sink);

/// The sink diagnostics go to now: the host's, or the default one, which drops them.
TESSELUI_API DiagnosticsSink& GetDiagnosticsSink();

/// The one-line form the default sink writes, without the line break:
/// "tesselui: open project failed (error 0x80042302, file /p/x.kinemoproj): <detail>".
TESSELUI_API std::string FormatDiagnostic(const Diagnostic& diagnostic);

}  // namespace tesselui
