// tessel-host: loads libtesselui.so as a host application of the suite would, runs one
// command, and reports everything as JSON lines on stdout (diagnostics on stderr).
#include <tesselui/Diagnostics.h>
#include <tesselui/Theme.h>

#include <clocale>
#include <iostream>
#include <map>
#include <memory>

#include "HostAlertPresenter.h"
#include "HostContext.h"
#include "HostLocale.h"

namespace {

using tesselhost::HostContext;

using CommandFunction = int (*)(HostContext&);

const std::map<std::string, CommandFunction>& Commands() {
    static const std::map<std::string, CommandFunction> commands = {
        {"find-server", tesselhost::RunFindServerCommand},
        {"dnd-type", tesselhost::RunDndTypeCommand},
        {"clip", tesselhost::RunClipCommand},
        {"make-project", tesselhost::RunMakeProjectCommand},
        {"import", tesselhost::RunImportCommand},
        {"select", tesselhost::RunSelectCommand},
    };
    return commands;
}

// A command's failure: said on stderr, and the run goes on to its exit line with code 1.
int Failed(const std::string& what, const std::exception& error) {
    std::cerr << "tessel-host: " << what << error.what() << '\n';
    return 1;
}

// Runs the command; whatever it throws but bad usage ends as exit code 1.
int RunCommand(CommandFunction command, HostContext& context) {
    try {
        return command(context);
    } catch (const tesselhost::UsageError&) {
        throw;
    } catch (const std::exception& error) {
        return Failed(context.options.command + ": ", error);
    }
}

int RunHost(const tesselhost::HostOptions& options) {
    // The host's diagnostics go to stderr, the causes of the library's alerts among them.
    tesselui::StderrDiagnosticsSink diagnostics;
    tesselui::SetDiagnosticsSink(&diagnostics);
    struct SinkRemoval {
        ~SinkRemoval() { tesselui::SetDiagnosticsSink(nullptr); }
    } sinkRemoval;
    const auto command = Commands().find(options.command);
    if (command == Commands().end()) {
        throw tesselhost::UsageError("unknown command '" + options.command + "'");
    }
    if (options.locale) {
        tesselhost::LoadLocale(*options.locale);
    }
    if (options.theme) {
        tesselui::SetTheme(*options.theme == "dark" ? tesselui::Theme::Dark()
                                                    : tesselui::Theme::Light());
    }
    tesselhost::JsonLines lines(std::cout);
    std::unique_ptr<tesselhost::HostServers> servers;
    try {
        servers =
            std::make_unique<tesselhost::HostServers>(options.serversFile, options.spawnLinkd);
    } catch (const std::exception& error) {
        // Nothing was opened: the run ends here, with its exit line all the same.
        const int exitCode = Failed("", error);
        lines.Write({{"event", "exit"}, {"open_projects", 0}});
        return exitCode;
    }
    auto settings = tesselhost::HostSettings::Open(options.settingsFile, options.noSettings);
    tesselhost::HostAlertPresenter alerts(lines);

    HostContext context{options, lines, *servers, *settings};
    int exitCode = RunCommand(command->second, context);
    if (!settings->Save() && exitCode == 0) {
        exitCode = 1;
    }
    lines.Write({{"event", "exit"}, {"open_projects", servers->CountOpenProjects()}});
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    // Names are sorted in the user's collation, as a desktop host's would be; nothing else of
    // the process's locale changes.
    std::setlocale(LC_COLLATE, "");
    try {
        const tesselhost::HostOptions options = tesselhost::ParseHostOptions(argc, argv);
        if (options.help) {
            std::cout << tesselhost::UsageText();
            return 0;
        }
        return RunHost(options);
    } catch (const tesselhost::UsageError& e) {
        std::cerr << "tessel-host: " << e.what() << "\n" << tesselhost::UsageText();
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "tessel-host: " << e.what() << '\n';
        return 1;
    }
}
