#include "tesselui/Diagnostics.h"

#include <atomic>
#include <cstdio>

#include "moxcore/utility/UnicodeString.h"

namespace tesselui {

namespace {

// The library's own output is nothing: a host that wants the causes installs a sink.
class DroppingDiagnosticsSink : public DiagnosticsSink {
public:
    void Report(const Diagnostic&) override {}
};

DroppingDiagnosticsSink defaultSink;
// The host's sink, not owned; null while the default one is in use.
std::atomic<DiagnosticsSink*> hostSink{nullptr};

std::string HexCode(std::int32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    return text;
}

}  // namespace

DiagnosticsSink::~DiagnosticsSink() = default;

void StderrDiagnosticsSink::Report(const Diagnostic& diagnostic) {
    const std::string line = FormatDiagnostic(diagnostic) + "\n";
    std::fputs(line.c_str(), stderr);
}

DiagnosticsSink* SetDiagnosticsSink(DiagnosticsSink* sink) {
    return hostSink.exchange(sink);
}

DiagnosticsSink& GetDiagnosticsSink() {
    DiagnosticsSink* sink = hostSink.load();
    return sink != nullptr ? *sink : defaultSink;
}

std::string FormatDiagnostic(const Diagnostic& diagnostic) {
    std::string line = "tesselui: " + diagnostic.operation + " failed";
    std::string cause;
    if (diagnostic.errorCode) {
        cause = "error " + HexCode(*diagnostic.errorCode);
    }
    if (!diagnostic.file.IsEmpty()) {
        cause += (cause.empty() ? "file " : ", file ") +
                 moxcore::utility::UTF16to8(diagnostic.file.GetPath());
    }
    if (!cause.empty()) {
        line += " (" + cause + ")";
    }
    if (!diagnostic.detail.empty()) {
        line += ": " + diagnostic.detail;
    }
    return line;
}

}  // namespace tesselui
