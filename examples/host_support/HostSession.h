#pragma once

#include <moxcore/proplist/PropList.h>
#include <tesselui/Diagnostics.h>
#include <tesselui/DialogOperation.h>
#include <tesselui/ImportTypes.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "DialogParent.h"
#include "HostOptions.h"
#include "ImportRecord.h"

namespace examplehost {

// What a toolkit host keeps for the library from start to exit: its link servers, its settings
// list, the file browser's root, the diagnostics sink and the parent its dialogs open over.
// Every call belongs on the host's UI thread.
class HostSession {
public:
    // `program` names the host in its warnings on stderr. Throws moxcore::utility::Error for a
    // servers file that cannot be read as one.
    HostSession(std::string program, const HostOptions& options);
    // Writes the settings back (SaveSettings).
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    tesselui::ServerList& GetServers() { return servers; }
    // Null with --no-settings, as the library takes it.
    moxcore::proplist::PropList* GetSettings() { return noSettings ? nullptr : &settings; }
    // The library's parent node for the host's top-level X11 window.
    moxui::ui::UI_Node* ParentFor(std::uint64_t x11Window) { return parent.For(x11Window); }

    // The blocking import, callback form, over the host's window: returns once the dialog has
    // closed; a confirmed choice goes to `sink` first.
    void RunImport(std::uint64_t x11Window, const ImportSink& sink);
    // True while RunImport's dialog runs: the host then refuses to close its window, as it
    // would under a modal dialog of its own toolkit (the window manager's close button still
    // reaches the host's toolkit).
    bool IsBlockingDialogRunning() const { return blockingDialogRunning; }
    // The non-blocking import over the host's window: opens the dialog and returns at once;
    // the host's loop later delivers a confirmed choice to `sink`, and the project it opened is
    // closed again. False when the library opened no dialog (one of its dialogs runs already,
    // or the dialog could not be built).
    bool StartImport(std::uint64_t x11Window, ImportSink sink);
    // True while a non-blocking dialog is open.
    bool IsImportRunning() const { return operation && operation->IsRunning(); }
    // Closes a non-blocking dialog as its Cancel button would.
    void CancelImport();
    // The clip data import, no dialog; each project's import goes to `sink`. The library's
    // result: false when the document did not parse.
    bool ImportClipData(const std::string& clipData, const ImportSink& sink);
    // Closes a non-blocking dialog that is still open (its completion is dropped) and lets the
    // library go of what a finished one still holds; before the host counts its projects.
    void EndImport() { operation.reset(); }
    // The projects still open on the host's servers.
    std::size_t CountOpenProjects() const;
    // Writes the settings to the --settings file; a settings file that could not be read is
    // left as it was, so that nothing in it is lost. False, with a warning, when writing fails.
    bool SaveSettings();

private:
    void ReadSettings();

    std::string program;
    tesselui::StderrDiagnosticsSink diagnostics;
    tesselui::ServerList servers;
    moxcore::proplist::PropList settings;
    std::string settingsFile;
    bool noSettings = false;
    bool keepSettingsFile = false;
    bool blockingDialogRunning = false;
    DialogParent parent;
    // Declared last: destroyed first, it closes a dialog still open and drops its completion.
    std::unique_ptr<tesselui::DialogOperation> operation;
};

}  // namespace examplehost
