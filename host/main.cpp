// tessel-host: loads libtesselui.so as a host application of the suite would, runs one
// command, and reports everything as JSON lines on stdout (diagnostics on stderr).
#include <iostream>
#include <map>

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

int RunHost(const tesselhost::HostOptions& options) {
    const auto command = Commands().find(options.command);
    if (command == Commands().end()) {
        throw tesselhost::UsageError("unknown command '" + options.command + "'");
    }
    if (options.locale) {
        tesselhost::LoadLocale(*options.locale);
    }
    tesselhost::HostServers servers(options.serversFile, options.spawnLinkd);
    auto settings = tesselhost::HostSettings::Open(options.settingsFile, options.noSettings);
    tesselhost::JsonLines lines(std::cout);
    tesselhost::HostAlertPresenter alerts(lines);

    HostContext context{options, lines, servers, *settings};
    int exitCode = command->second(context);
    if (!settings->Save() && exitCode == 0) {
        exitCode = 1;
    }
    lines.Write({{"event", "exit"}, {"open_projects", servers.CountOpenProjects()}});
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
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
