// import [--form project|file|callback] and select PROJECT [--server NAME]: the library's
// dialogs, run over the host's window, with every result printed.
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>

#include "HostContext.h"
#include "HostUi.h"
#include "PrintingImportFunc.h"
#include "moxcore/proplist/PropList.h"
#include "moxcore/utility/UnicodeString.h"
#include "tessel/LinkError.h"
#include "tesselui/InteractiveImport.h"
#include "tesselui/SelectSources.h"
#include "tesselui/ServerLookup.h"

namespace tesselhost {

namespace {

// No arguments means the callback form. Otherwise exactly two words are accepted, so "--form"
// alone, or a further word after the form, is a usage error.
std::string ParseForm(const std::vector<std::string>& args) {
    if (args.empty()) {
        return "callback";
    }
    if (args.size() == 2 && args[0] == "--form" &&
        (args[1] == "project" || args[1] == "file" || args[1] == "callback")) {
        return args[1];
    }
    throw UsageError("import takes only --form project|file|callback");
}

// One value of a result line. A link-service failure while reading it is reported on stderr,
// marks the run failed, and leaves null in the line.
nlohmann::ordered_json ResultField(const char* name,
                                   const std::function<nlohmann::ordered_json()>& read,
                                   bool& failed) {
    // LinkError is the one exception turned into null here; another kind passes through to the
    // caller. failed is set on failure but not cleared on success, so one flag can gather several
    // reads.
    try {
        return read();
    } catch (const tessel::LinkError& e) {
        std::cerr << "tessel-host: cannot read the result's " << name << ": " << e.what() << '\n';
        failed = true;
        return nullptr;
    }
}

}  // namespace

int RunImportCommand(HostContext& context) {
    // Parsed before HostUi is built, so a bad form is refused before a script is read or a backend
    // created.
    const std::string form = ParseForm(context.options.args);
    HostUi ui(context.options, context.lines);
    tesselui::ServerList& servers = context.servers.GetList();
    moxcore::proplist::PropList* settings = context.settings.Get();

    if (form == "callback") {
        // In this form the output is the "import" lines that importFunc writes while the dialog
        // call runs. No "result" line follows, and the exit code comes from the script alone.
        PrintingImportFunc importFunc(context.lines);
        tesselui::ImportTesselSource(servers, ui.GetParentNode(), importFunc, settings);
        return ui.Finish();
    }

    tessel::Server server;
    tesselui::SourceSelection selection;
    nlohmann::ordered_json result = {{"event", "result"}};
    bool failed = false;
    if (form == "project") {
        tessel::Project project;
        // server, project and selection are filled in by the call. They are printed whether or not
        // the dialog was confirmed, with "value" telling the two cases apart.
        const bool confirmed = tesselui::ImportTesselSource(servers, ui.GetParentNode(), settings,
                                                            server, project, selection);
        result["value"] = confirmed;
        result["server"] = JsonLines::ServerName(server);
        std::optional<moxcore::filesupport::File> projectFile;
        // An unlinked project gives null without being asked for its file, and without marking the
        // run failed.
        result["project"] = project.IsLinked() ? ResultField(
                                                     "project",
                                                     [&] {
                                                         // Kept outside the lambda because the line needs it
                                                         // again below. When GetFile throws, projectFile
                                                         // stays empty, PutPath is skipped and the null
                                                         // written for "project" stands.
                                                         projectFile = project.GetFile();
                                                         return JsonLines::Path(*projectFile);
                                                     },
                                                     failed)
                                               : nullptr;
        result["sources"] = JsonLines::Sources(selection);
        if (projectFile) {
            // Sets "project" to the same text again and adds "projectBytes" when that text cannot
            // show the exact path. The existing key keeps its place in the ordered object, so the
            // extra one lands after "sources".
            JsonLines::PutPath(result, "project", *projectFile);
        }
        // The caller owns the project the dialog opened, whatever the line could say of it.
        if (confirmed && project.IsLinked()) {
            // Closing waits until the project's file has been read. A failure here is reported and
            // changes the exit code, but the result line is still written.
            try {
                server.CloseProject(project);
            } catch (const tessel::LinkError& e) {
                std::cerr << "tessel-host: closing the imported project failed: " << e.what()
                          << '\n';
                failed = true;
            }
        }
    } else {
        moxcore::filesupport::File projectFile;
        const bool confirmed = tesselui::ImportTesselSource(servers, ui.GetParentNode(), settings,
                                                            server, projectFile, selection);
        result["value"] = confirmed;
        result["server"] = JsonLines::ServerName(server);
        // This form gets a path rather than an open project, so there is nothing to close. An
        // empty path, meaning that no project came back, is printed as null.
        result["project"] = projectFile.GetPath().empty() ? nullptr : JsonLines::Path(projectFile);
        result["sources"] = JsonLines::Sources(selection);
        if (!projectFile.GetPath().empty()) {
            JsonLines::PutPath(result, "project", projectFile);
        }
    }
    context.lines.Write(result);
    // Called even when a read has failed, so that unused script lines are still reported. A link
    // failure then gives 1 even if the script itself ended well.
    const int exitCode = ui.Finish();
    return failed ? 1 : exitCode;
}

int RunSelectCommand(HostContext& context) {
    const auto& args = context.options.args;
    // Accepts one word, or three with "--server" in the middle. "select P --server" has two words
    // and is refused.
    if (args.empty() || (args.size() != 1 && !(args.size() == 3 && args[1] == "--server"))) {
        throw UsageError("select takes PROJECT [--server NAME]");
    }
    const moxcore::filesupport::File projectFile(std::filesystem::absolute(args[0]));
    tessel::Server server;
    std::int32_t value = 0;
    auto& list = context.servers.GetList();
    if (args.size() == 3) {
        const auto name = moxcore::utility::UTF8to16(args[2]);
        // Null when no server has that name. The server found is copied, so the code below works
        // the same for a named server and a looked-up one.
        const tessel::Server* named = context.servers.FindByName(name);
        if (named == nullptr) {
            throw UsageError("no server named " + args[2]);
        }
        server = *named;
    } else {
        server = tesselui::FindServerForProject(list, projectFile);
    }
    // Finds the number the list stores beside the chosen server, which the dialog call needs as
    // well. It stays 0 when the server is not in the list, and the last match counts if several
    // entries are equal.
    for (const auto& entry : list) {
        if (entry.first == server) {
            value = entry.second;
        }
    }

    // Built after the arguments and the server are settled, so an unknown server name is reported
    // without a backend having been created.
    HostUi ui(context.options, context.lines);
    moxcore::proplist::PropList scratch;  // --no-settings: the dialog still needs a list
    moxcore::proplist::PropList* settings = context.settings.Get();
    tesselui::SourceIdList ids;
    const bool confirmed = tesselui::SelectSourcesFromProject(
        server, value, ui.GetParentNode(), projectFile, settings ? *settings : scratch, ids);
    nlohmann::ordered_json idList = nlohmann::ordered_json::array();
    // The ids are printed whatever confirmed says; with none selected the line carries an empty
    // array, not null.
    for (const auto& id : ids) {
        idList.push_back(id.ToString());
    }
    context.lines.Write({{"event", "result"}, {"value", confirmed}, {"ids", std::move(idList)}});
    return ui.Finish();
}

}  // namespace tesselhost
