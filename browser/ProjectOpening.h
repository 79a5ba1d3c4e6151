#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <vector>

#include "browser/ProjectExtensions.h"
#include "moxcore/filesupport/File.h"
#include "tessel/Item.h"
#include "tessel/LinkError.h"
#include "tessel/Project.h"
#include "tessel/Server.h"
#include "tesselui/ImportTypes.h"

namespace tesselui {

// One opening of a project for the source tree, done off the UI thread: finds the server,
// opens the project and reads the items of its top container. The root takes the result in on
// the UI thread and makes the entries there. It runs as a background action of the root
// (moxui::backend::BackgroundWork): when the action is cancelled (another project picked, the
// dialog closed), the reading stops early and the action's discard step closes a project that
// opened all the same. Nothing here refers to the root.
class ProjectOpening {
public:
    ProjectOpening(ServerList serverList, moxcore::filesupport::File projectToOpen);

    // Worker thread. Never throws a LinkError. Stops after the open once `cancelled` is set.
    void Run(const std::atomic<bool>& cancelled);
    // Closes the project when Run opened it; a failure is not reported. May be slow: a worker
    // runs it.
    void CloseLateProject();

    // The items read so far, for the busy row; 0 until the server reports any.
    std::size_t GetItemsRead() const { return itemsRead.load(); }

    // Read on the UI thread once Run has finished.
    const moxcore::filesupport::File& GetFile() const { return file; }
    const tessel::Server& GetServer() const { return server; }
    const tessel::Project& GetProject() const { return project; }
    bool WasOpened() const { return opened; }
    bool HasTopContainer() const { return hasTopContainer; }
    const ProjectExtensions& GetExtensions() const { return extensions; }
    const std::vector<tessel::Item>& GetItems() const { return items; }
    const moxcore::filesupport::File& GetProjectFile() const { return projectFile; }
    // The link error that ended the work, if any; the items read before it stay.
    const std::optional<tessel::LinkError>& GetError() const { return error; }

private:
    ServerList servers;
    const moxcore::filesupport::File file;
    std::atomic<std::size_t> itemsRead{0};

    tessel::Server server;
    tessel::Project project;
    bool opened = false;
    bool hasTopContainer = false;
    ProjectExtensions extensions;
    std::vector<tessel::Item> items;
    moxcore::filesupport::File projectFile;
    std::optional<tessel::LinkError> error;
};

}  // namespace tesselui
