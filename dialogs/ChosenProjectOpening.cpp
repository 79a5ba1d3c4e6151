#include "dialogs/ChosenProjectOpening.h"

#include <utility>

#include "tesselui/ServerLookup.h"

namespace tesselui {

ChosenProjectOpening::ChosenProjectOpening(ServerList serverList,
                                           moxcore::filesupport::File projectFile)
    : servers(std::move(serverList)), file(std::move(projectFile)) {}

void ChosenProjectOpening::Run() {
    try {
        server = FindServerForProject(servers, file);
        project = server.OpenProject(file);
    } catch (const tessel::LinkError& linkError) {
        error = linkError;
    } catch (...) {
        otherError = std::current_exception();
    }
    bool closeNow = false;
    {
        std::lock_guard lock(mutex);
        finished = true;
        closeNow = abandoned && project.IsLinked();
    }
    ended.notify_all();
    if (closeNow) {
        CloseQuietly();
    }
}

bool ChosenProjectOpening::WaitFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    return ended.wait_for(lock, limit, [this] { return finished; });
}

bool ChosenProjectOpening::Take() {
    std::lock_guard lock(mutex);
    if (!finished || abandoned || taken) {
        return false;
    }
    taken = true;
    return true;
}

void ChosenProjectOpening::Abandon() {
    bool closeNow = false;
    {
        std::lock_guard lock(mutex);
        if (taken || abandoned) {
            return;
        }
        abandoned = true;
        closeNow = finished && project.IsLinked();
    }
    if (closeNow) {
        CloseQuietly();
    }
}

void ChosenProjectOpening::CloseQuietly() {
    try {
        server.CloseProject(project);
    } catch (const tessel::LinkError&) {
        // Nobody saw this project; there is nobody to tell.
    }
}

}  // namespace tesselui
