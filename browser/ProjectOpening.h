#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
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
// the UI thread and makes the entries there.
//
// An opening may be abandoned at any time (another project picked, the dialog closed). The
// project is then closed by whichever side comes second: the worker when it finishes after the
// abandonment, the root when the result was already waiting. Nothing here refers to the root.
class ProjectOpening {
public:
    ProjectOpening(ServerList serverList, moxcore::filesupport::File projectToOpen);

    // Worker thread (or the UI thread when there is no backend). Never throws a LinkError.
    void Run();
    // Any thread. True when the caller must close the project itself (the result was already
    // done and nobody will take it in); false when the worker will.
    bool Abandon();
    // Closes the project of an abandoned opening, once Abandon said so; a failure is not
    // reported. May be slow: the caller runs it on a worker.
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
    void OpenAndRead();
    // After the open: true when it was abandoned meanwhile, the project then being closed.
    bool CloseIfAbandoned();
    // Applies `update` under the lock and says whether the caller is the one to close the
    // project: it was abandoned, opened, and nobody has taken the close yet.
    bool TakeClose(const std::function<void()>& update);

    ServerList servers;
    const moxcore::filesupport::File file;

    std::mutex mutex;  // guards finished, opened, closeTaken and worker against abandoned
    std::thread::id worker;
    bool finished = false;
    bool closeTaken = false;
    std::atomic<bool> abandoned{false};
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
