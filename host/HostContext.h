#pragma once

#include "HostOptions.h"
#include "HostServers.h"
#include "HostSettings.h"
#include "JsonLines.h"

namespace tesselhost {

// What every command works with. The host owns all of it; the library borrows.
struct HostContext {
    const HostOptions& options;
    JsonLines& lines;
    HostServers& servers;
    HostSettings& settings;
};

// Each command returns the process's exit code: 0 done, 1 failed, 2 bad usage (UsageError).
int RunFindServerCommand(HostContext& context);
int RunDndTypeCommand(HostContext& context);
int RunClipCommand(HostContext& context);
int RunMakeProjectCommand(HostContext& context);
int RunImportCommand(HostContext& context);
int RunSelectCommand(HostContext& context);

}  // namespace tesselhost
