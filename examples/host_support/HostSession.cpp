/*
 * Ties the library's global state to the lifetime of one session: the constructor installs the
 * diagnostics sink and the default root folders, and the destructor takes them back. In between,
 * the imports share the server list, and the two dialog forms also share the settings. Blocking,
 * non-blocking and clip data imports all end in an ImportRecord handed to the caller's sink.
 */
#include "HostSession.h"

#include <moxcore/filesupport/Dir.h>
#include <moxcore/filesupport/File.h>
#include <moxcore/proplist/PropListXML.h>
#include <tessel/BuiltInServers.h>
#include <tessel/LinkError.h>
#include <tessel/ServerConfig.h>
#include <tesselui/ClipDataImport.h>
#include <tesselui/InteractiveImport.h>
#include <vell/sharedui/UIShellTrackView.h>

#include <filesystem>
#include <iostream>

namespace examplehost {

namespace {

std::vector<tessel::Server> MakeHostServers(const HostOptions& options) {
    if (!options.serversFile) {
        return tessel::GetBuiltInServers();
    }
    const moxcore::filesupport::File file{std::filesystem::path(*options.serversFile)};
    return tessel::MakeServers(tessel::ReadServerConfig(file));
}

}  // namespace

HostSession::HostSession(std::string programName, const HostOptions& options)
    : program(std::move(programName)), noSettings(options.noSettings) {
    tesselui::SetDiagnosticsSink(&diagnostics);
    std::int32_t number = 0;
    // The second member of each entry is its position in the list: three servers get 0, 1 and 2.
    for (tessel::Server& server : MakeHostServers(options)) {
        servers.emplace_back(std::move(server), number++);
    }
    if (options.rootFolder) {
        vell::sharedui::UIShellTrackView::SetDefaultRootFolders(
            {moxcore::filesupport::Dir(std::filesystem::path(*options.rootFolder))});
    }
    if (options.settingsFile) {
        settingsFile = *options.settingsFile;
        ReadSettings();
    }
}

HostSession::~HostSession() {
    // A dialog still open saves into the settings as it closes: close it before they are saved.
    operation.reset();
    SaveSettings();
    // Both settings are library-wide and would outlast the session; the sink in particular is a
    // pointer to a member about to be destroyed.
    vell::sharedui::UIShellTrackView::SetDefaultRootFolders({});
    tesselui::SetDiagnosticsSink(nullptr);
}

// The two failures differ in what happens at exit: a file that does not exist is created by the
// later save, while one that cannot be read sets keepSettingsFile, which turns saving off.
void HostSession::ReadSettings() {
    // With an error code, exists does not throw; a check that fails counts as a missing file.
    std::error_code error;
    if (!std::filesystem::exists(settingsFile, error)) {
        std::cerr << program << ": warning: settings file " << settingsFile
                  << " does not exist; starting with empty settings\n";
        return;
    }
    try {
        settings = moxcore::proplist::ReadPropListFile(
            moxcore::filesupport::File(std::filesystem::path(settingsFile)), 16u << 20);
    } catch (const std::exception& e) {
        std::cerr << program << ": warning: settings file " << settingsFile << " cannot be read ("
                  << e.what() << "); starting with empty settings, which are not saved\n";
        settings.Clear();
        keepSettingsFile = true;
    }
}

// Having nothing to write counts as success. Write errors become a warning and a false result, so
// the destructor can call this without an exception leaving it.
bool HostSession::SaveSettings() {
    if (settingsFile.empty() || noSettings || keepSettingsFile) {
        return true;
    }
    try {
        moxcore::proplist::WritePropListFile(
            settings, moxcore::filesupport::File(std::filesystem::path(settingsFile)));
        return true;
    } catch (const std::exception& e) {
        std::cerr << program << ": warning: cannot write settings " << settingsFile << ": "
                  << e.what() << '\n';
        return false;
    }
}

void HostSession::RunImport(std::uint64_t x11Window, const ImportSink& sink) {
    SinkImportFunc importFunc(sink);
    // The flag must be reset on both ways out, because the host's window refuses to close while it
    // is set. The exception itself goes on to the caller.
    blockingDialogRunning = true;
    try {
        tesselui::ImportTesselSource(servers, ParentFor(x11Window), importFunc, GetSettings());
    } catch (...) {
        blockingDialogRunning = false;
        throw;
    }
    blockingDialogRunning = false;
}

bool HostSession::StartImport(std::uint64_t x11Window, ImportSink sink) {
    // The completion runs after this function has returned, so it owns the sink by move. The
    // result stays in a local until it is known to be good: a refused start then leaves the
    // operation already held, and its dialog, untouched.
    auto started = tesselui::StartImportTesselSource(
        servers, ParentFor(x11Window), GetSettings(),
        [sink = std::move(sink)](tesselui::ImportOutcome& outcome) {
            if (!outcome.confirmed) {
                return;
            }
            // The record is made before the project is closed, since it takes the file path from
            // the open project.
            sink(MakeImportRecord(outcome.server, outcome.project.GetFile(), outcome.selection));
            // The outcome's project is open, as the blocking project form leaves it: the host
            // closes it.
            outcome.server.CloseProject(outcome.project);
        });
    if (!started) {
        return false;
    }
    // Replaces, and so destroys, the operation held from an earlier import.
    operation = std::move(started);
    return true;
}

// The operation stays owned here after the cancel; EndImport, the next successful start or the
// destructor releases it.
void HostSession::CancelImport() {
    if (operation) {
        operation->Cancel();
    }
}

bool HostSession::ImportClipData(const std::string& clipData, const ImportSink& sink) {
    SinkImportFunc importFunc(sink);
    return tesselui::ParseAndImportTesselClipData(servers, clipData, importFunc);
}

// A server that throws LinkError adds nothing and does not stop the count: with 2 open on the
// first, the second gone and 1 on the third, the result is 3.
std::size_t HostSession::CountOpenProjects() const {
    std::size_t open = 0;
    for (const auto& entry : servers) {
        try {
            // A daemon shared with other clients holds their projects too: count ours only.
            open += entry.first.GetOwnOpenProjectCount();
        } catch (const tessel::LinkError&) {
            // A server that has gone holds nothing open for this host.
        }
    }
    return open;
}

}  // namespace examplehost
