#include "browser/ProjectOpening.h"

#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "browser/ItemReading.h"
#include "tessel/Container.h"
#include "tesselui/ServerLookup.h"

namespace tesselui {

ProjectOpening::ProjectOpening(ServerList serverList, moxcore::filesupport::File projectToOpen)
    : servers(std::move(serverList)), file(std::move(projectToOpen)) {}

void ProjectOpening::Run() {
    {
        std::lock_guard lock(mutex);
        worker = std::this_thread::get_id();
    }
    try {
        OpenAndRead();
    } catch (const tessel::LinkError& linkError) {
        error = linkError;
    }
    if (TakeClose([&] { finished = true; })) {
        CloseLateProject();
    }
}

void ProjectOpening::OpenAndRead() {
    if (abandoned) {
        return;  // abandoned before a worker got to it: nothing to open
    }
    server = FindServerForProject(servers, file);
    tessel::Project opening = server.OpenProject(file);
    {
        std::lock_guard lock(mutex);
        project = opening;
        opened = true;
    }
    if (CloseIfAbandoned()) {
        return;
    }
    tessel::Item rootItem = project.GetRootItem();
    tessel::Container topContainer(rootItem);
    hasTopContainer = topContainer.IsLinked();
    if (hasTopContainer) {
        extensions =
            std::make_shared<const std::vector<std::u16string>>(server.GetProjectExtensions());
        ItemReading reading = ReadItems(topContainer, itemsRead, abandoned);
        items = std::move(reading.items);
        if (reading.error) {
            throw *reading.error;
        }
    }
    projectFile = project.GetFile();
}

bool ProjectOpening::CloseIfAbandoned() {
    if (TakeClose([] {})) {
        CloseLateProject();
    }
    return abandoned;
}

bool ProjectOpening::Abandon() {
    return TakeClose([&] { abandoned = true; });
}

bool ProjectOpening::TakeClose(const std::function<void()>& update) {
    std::lock_guard lock(mutex);
    update();
    // The worker closes while it still runs; once it has finished, the one who abandons does.
    const bool mustClose =
        abandoned && opened && !closeTaken && (finished || std::this_thread::get_id() == worker);
    closeTaken = closeTaken || mustClose;
    return mustClose;
}

void ProjectOpening::CloseLateProject() {
    try {
        server.CloseProject(project);
    } catch (const tessel::LinkError&) {
        // The project was never shown; there is nobody to tell.
    }
}

}  // namespace tesselui
