/*
 * Keeps link projects purely in memory: opening a file stores it in a map under a new id, and
 * closing erases the entry. Calls that take a project id go through CheckOpen first, so an id that
 * was never opened or is already closed ends in a LinkError. Tests steer failures through the
 * public fields and read the recorded calls there.
 */
#include "FakeServerBackend.h"

#include <utility>

#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"

namespace tesselui::testing {

FakeServerBackend::FakeServerBackend(std::vector<std::u16string> extensions, std::u16string name)
    : extensions(std::move(extensions)), name(std::move(name)) {}

std::vector<std::u16string> FakeServerBackend::GetProjectExtensions() {
    // Counted before the failure check, so queries that throw are included.
    ++extensionQueries;
    if (failExtensions) {
        throw tessel::LinkError(tessel::errors::kServerUnavailable, "extensions");
    }
    return extensions;
}

tessel::ProjectId FakeServerBackend::OpenProject(const moxcore::filesupport::File& file) {
    openedPaths.push_back(file.GetPath());
    // Ids count up from 1 and are not reused after a close. Opening the same path twice therefore
    // gives two separate projects.
    const tessel::ProjectId id = nextId++;
    open.emplace(id, file);
    return id;
}

void FakeServerBackend::CloseProject(tessel::ProjectId project) {
    CheckOpen(project);
    open.erase(project);
}

moxcore::filesupport::File FakeServerBackend::GetProjectFile(tessel::ProjectId project) {
    // Without this check an unknown id would leave at() as std::out_of_range instead of a
    // LinkError.
    CheckOpen(project);
    return open.at(project);
}

tessel::ItemRecord FakeServerBackend::GetRootItem(tessel::ProjectId project) {
    CheckOpen(project);
    return tessel::ItemRecord{tessel::kItemTypeContainer, {}, {}, tessel::kNoContainer};
}

tessel::ItemRecord FakeServerBackend::GetSource(tessel::ProjectId project,
                                                const moxcore::utility::Guid& guid) {
    CheckOpen(project);
    // The project is checked first, so a closed project reports kProjectNotOpen even for a guid
    // listed as missing.
    if (missingSources.contains(guid)) {
        throw tessel::LinkError(tessel::errors::kSourceNotFound, "missing");
    }
    return tessel::ItemRecord{tessel::kItemTypeSource, guid.ToUString(), guid,
                              tessel::kNoContainer};
}

std::shared_ptr<const tessel::ItemList> FakeServerBackend::GetContainerItems(
    tessel::ProjectId project, tessel::ContainerId /*container*/) {
    CheckOpen(project);
    return std::make_shared<const tessel::ItemList>();
}

void FakeServerBackend::CheckOpen(tessel::ProjectId project) const {
    if (!open.contains(project)) {
        throw tessel::LinkError(tessel::errors::kProjectNotOpen, "not open");
    }
}

tessel::Server MakeFakeServer(std::vector<std::u16string> extensions,
                              std::shared_ptr<FakeServerBackend>* backend) {
    auto made = std::make_shared<FakeServerBackend>(std::move(extensions));
    // The caller shares ownership with the Server handle and can change the failure switches while
    // the server is in use.
    if (backend != nullptr) {
        *backend = made;
    }
    return tessel::Server(made);
}

}  // namespace tesselui::testing
