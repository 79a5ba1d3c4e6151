/*
 * Opens a project on a worker and stores what each stage yields in members, which the UI thread
 * reads once Run has finished. A link error at any stage ends Run and is kept beside the results
 * gathered so far.
 */
#include "browser/ProjectOpening.h"

#include <memory>
#include <utility>

#include "browser/ItemReading.h"
#include "tessel/Container.h"
#include "tesselui/ServerLookup.h"

namespace tesselui {

ProjectOpening::ProjectOpening(ServerList serverList, moxcore::filesupport::File projectToOpen)
    : servers(std::move(serverList)), file(std::move(projectToOpen)) {}

void ProjectOpening::Run(const std::atomic<bool>& cancelled) {
    try {
        server = FindServerForProject(servers, file);
        project = server.OpenProject(file);
        // Set right after the open succeeds: if a later call throws, CloseLateProject still knows
        // there is a project to close.
        opened = true;
        if (cancelled) {
            return;  // nobody will show it: the action's discard step closes it
        }
        tessel::Item rootItem = project.GetRootItem();
        tessel::Container topContainer(rootItem);
        hasTopContainer = topContainer.IsLinked();
        if (hasTopContainer) {
            extensions =
                std::make_shared<const std::vector<std::u16string>>(server.GetProjectExtensions());
            ItemReading reading = ReadItems(topContainer, itemsRead, cancelled);
            // Moved out before the error is rethrown, so a listing that failed midway keeps its
            // first items.
            items = std::move(reading.items);
            if (reading.error) {
                // Caught just below, which records it and leaves the project's file unset.
                throw *reading.error;
            }
        }
        projectFile = project.GetFile();
    } catch (const tessel::LinkError& linkError) {
        error = linkError;
    }
}

void ProjectOpening::CloseLateProject() {
    if (!opened) {
        return;
    }
    try {
        server.CloseProject(project);
    } catch (const tessel::LinkError&) {
        // The project was never shown; there is nobody to tell.
    }
}

}  // namespace tesselui
