// The commands that need no dialog: find-server and dnd-type.
#include <filesystem>

#include "HostContext.h"
#include "moxcore/filesupport/File.h"
#include "tesselui/DragAndDrop.h"
#include "tesselui/ServerLookup.h"

namespace tesselhost {

// Writes one `server` line for the server that FindServerForProject picks from the current list;
// the path is passed on without a check here that it exists.
int RunFindServerCommand(HostContext& context) {
    if (context.options.args.size() != 1) {
        throw UsageError("find-server takes exactly one FILE");
    }
    const moxcore::filesupport::File file{std::filesystem::path(context.options.args[0])};
    const tessel::Server server = tesselui::FindServerForProject(context.servers.GetList(), file);
    context.lines.Write({{"event", "server"}, {"name", JsonLines::ServerName(server)}});
    return 0;
}

// Arguments are refused before anything is written. The UsageError passes through RunCommand and
// ends the host with exit code 2 and the usage text.
int RunDndTypeCommand(HostContext& context) {
    if (!context.options.args.empty()) {
        throw UsageError("dnd-type takes no arguments");
    }
    context.lines.Write(
        {{"event", "dnd-type"}, {"name", JsonLines::Text(tesselui::GetDragAndDropType())}});
    return 0;
}

}  // namespace tesselhost
