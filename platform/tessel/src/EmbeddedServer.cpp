#include "tessel/EmbeddedServer.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "LoadedProject.h"
#include "ProjectReader.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/UnicodeString.h"
#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"

namespace tessel {

namespace {

std::string PathText(const moxcore::filesupport::File& file) {
    return moxcore::utility::UTF16to8(file.GetPath());
}

// The message, naming the file unless it already does.
std::string WithPath(const moxcore::filesupport::File& file, const std::string& message) {
    const std::string path = PathText(file);
    return message.find(path) != std::string::npos ? message : path + ": " + message;
}

// Checks what can be checked before parsing: the file is there, readable and not too big.
void CheckReadable(const moxcore::filesupport::File& file, const ProjectLimits& limits) {
    if (!file.Exists()) {
        throw LinkError(errors::kFileNotFound, PathText(file));
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file.GetFSPath(), error);
    if (error || !std::ifstream(file.GetFSPath(), std::ios::binary)) {
        throw LinkError(errors::kFileNotFound, PathText(file) + " cannot be read");
    }
    if (size > limits.maxFileBytes) {
        throw LinkError(
            errors::kNotAProjectFile,
            PathText(file) + " is larger than " + std::to_string(limits.maxFileBytes) + " bytes");
    }
}

LoadedProject LoadProject(const moxcore::filesupport::File& file, const ProjectLimits& limits) {
    CheckReadable(file, limits);
    try {
        const moxcore::proplist::PropList top = moxcore::proplist::ReadPropListFile(file);
        return ProjectReader(limits).Read(top, file);
    } catch (const std::exception& error) {
        throw LinkError(errors::kNotAProjectFile, WithPath(file, error.what()));
    }
}

}  // namespace

EmbeddedServer::EmbeddedServer(std::u16string name, std::u16string sourceKind,
                               std::vector<std::u16string> extensions, ProjectLimits limits)
    : name(std::move(name)),
      sourceKind(std::move(sourceKind)),
      extensions(std::move(extensions)),
      limits(limits) {}

EmbeddedServer::~EmbeddedServer() = default;

std::u16string EmbeddedServer::GetServerName() {
    return name;
}

std::u16string EmbeddedServer::GetSourceKind() {
    return sourceKind;
}

std::vector<std::u16string> EmbeddedServer::GetProjectExtensions() {
    return extensions;
}

ProjectId EmbeddedServer::OpenProject(const moxcore::filesupport::File& file) {
    // Loaded outside the lock, and only counted once it is complete.
    auto loaded = std::make_shared<const LoadedProject>(LoadProject(file, limits));
    std::lock_guard lock(mutex);
    const ProjectId id = nextProjectId++;
    openProjects.emplace(id, std::move(loaded));
    return id;
}

void EmbeddedServer::CloseProject(ProjectId project) {
    std::lock_guard lock(mutex);
    if (openProjects.erase(project) == 0) {
        throw LinkError(errors::kProjectNotOpen, "project " + std::to_string(project));
    }
}

moxcore::filesupport::File EmbeddedServer::GetProjectFile(ProjectId project) {
    return FindProject(project)->file;
}

ItemRecord EmbeddedServer::GetRootItem(ProjectId project) {
    ItemRecord root;
    root.type = kItemTypeContainer;
    root.children = FindProject(project)->root;
    return root;
}

ItemRecord EmbeddedServer::GetSource(ProjectId project, const moxcore::utility::Guid& guid) {
    const auto loaded = FindProject(project);
    const ItemRecord* source = loaded->FindSource(guid);
    if (source == nullptr) {
        throw LinkError(errors::kSourceNotFound, guid.ToString());
    }
    return *source;
}

std::shared_ptr<const ItemList> EmbeddedServer::GetContainerItems(ProjectId project,
                                                                  ContainerId container) {
    auto items = FindProject(project)->FindContainer(container);
    if (!items) {
        throw LinkError(errors::kNotLinked, "no container " + std::to_string(container));
    }
    return items;
}

std::size_t EmbeddedServer::GetOpenProjectCount() {
    std::lock_guard lock(mutex);
    return openProjects.size();
}

std::shared_ptr<const LoadedProject> EmbeddedServer::FindProject(ProjectId project) {
    std::lock_guard lock(mutex);
    const auto found = openProjects.find(project);
    if (found == openProjects.end()) {
        throw LinkError(errors::kProjectNotOpen, "project " + std::to_string(project));
    }
    return found->second;
}

Server MakeEmbeddedServer(std::u16string name, std::u16string sourceKind,
                          std::vector<std::u16string> extensions, ProjectLimits limits) {
    return Server(std::make_shared<EmbeddedServer>(std::move(name), std::move(sourceKind),
                                                   std::move(extensions), limits));
}

}  // namespace tessel
