#include "tessel/EmbeddedServer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "LoadedProject.h"
#include "ProjectReader.h"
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

// What a special file is, for saying why it is not read.
const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "not a regular file";
}

// Checks what can be checked before parsing: the file is there, a regular file, readable and
// not too big. Opened without waiting, so a FIFO in its place is refused instead of blocking.
void CheckReadable(const moxcore::filesupport::File& file, const ProjectLimits& limits) {
    if (file.IsEmpty()) {
        throw LinkError(errors::kFileNotFound, PathText(file));
    }
    const int fd = ::open(file.GetFSPath().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG) {
            throw LinkError(errors::kFileNotFound, PathText(file));
        }
        throw LinkError(errors::kFileNotFound,
                        PathText(file) + " cannot be read: " + std::strerror(error));
    }
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    ::close(fd);
    if (!known || S_ISDIR(info.st_mode)) {
        throw LinkError(errors::kFileNotFound, PathText(file));
    }
    if (!S_ISREG(info.st_mode)) {
        throw LinkError(errors::kNotAProjectFile,
                        PathText(file) + " is " + KindOf(info.st_mode) + ", not a project file");
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > limits.maxFileBytes) {
        throw LinkError(
            errors::kNotAProjectFile,
            PathText(file) + " is larger than " + std::to_string(limits.maxFileBytes) + " bytes");
    }
}

LoadedProject LoadProject(const moxcore::filesupport::File& file, const ProjectLimits& limits) {
    CheckReadable(file, limits);
    try {
        return ProjectReader(limits).Read(file);
    } catch (const std::exception& error) {
        throw LinkError(errors::kNotAProjectFile, WithPath(file, error.what()));
    }
}

// Where a search batch stops growing: the names it carries, in bytes, keep it well inside one
// reply frame.
constexpr std::size_t kSearchBatchNameBytes = 192u * 1024u;

bool IsShown(const ItemRecord& item) {
    return item.type == kItemTypeSource || item.type == kItemTypeContainer;
}

// Builds one batch: each match after those of its containers the batch has not given yet.
class SearchBatchBuilder {
public:
    SearchBatchBuilder(const LoadedProject& project, const std::vector<SearchSlot>& order)
        : project(project), order(order) {}

    void AddMatch(std::uint32_t slot) {
        std::vector<std::uint32_t> path;
        for (std::uint32_t up = order[slot].parentSlot;
             up != SearchSlot::kNoSlot && given.count(up) == 0; up = order[up].parentSlot) {
            path.push_back(up);
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            Add(*it, false);
        }
        Add(slot, true);
        ++matches;
    }

    std::size_t Matches() const { return matches; }
    std::size_t NameBytes() const { return nameBytes; }
    SearchBatch Take(SearchPosition next) {
        batch.next = next;
        return std::move(batch);
    }

private:
    void Add(std::uint32_t slot, bool matched) {
        const SearchSlot& at = order[slot];
        const ItemRecord& item = project.ItemAt(at);
        batch.items.push_back(item);
        batch.parents.push_back(at.container);
        batch.matched.push_back(matched ? 1 : 0);
        nameBytes += 2 * item.name.size();
        if (item.type == kItemTypeContainer) {
            given.insert(slot);
        }
    }

    const LoadedProject& project;
    const std::vector<SearchSlot>& order;
    std::unordered_set<std::uint32_t> given;  // container slots this batch holds
    SearchBatch batch;
    std::size_t matches = 0;
    std::size_t nameBytes = 0;
};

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

SearchBatch EmbeddedServer::SearchProject(ProjectId project, const std::u16string& foldedText,
                                          SearchPosition from, std::size_t maxMatches) {
    const auto loaded = FindProject(project);
    const std::vector<SearchSlot>& order = loaded->GetSearchOrder();
    const std::vector<std::u16string>& folded = loaded->GetFoldedNames();
    SearchBatchBuilder builder(*loaded, order);
    if (foldedText.empty() || maxMatches == 0) {
        return builder.Take(kSearchDone);
    }
    for (SearchPosition at = from; at < order.size(); ++at) {
        if (folded[at].find(foldedText) == std::u16string::npos ||
            !IsShown(loaded->ItemAt(order[at]))) {
            continue;
        }
        builder.AddMatch(static_cast<std::uint32_t>(at));
        if (builder.Matches() >= maxMatches || builder.NameBytes() >= kSearchBatchNameBytes) {
            return builder.Take(at + 1 < order.size() ? at + 1 : kSearchDone);
        }
    }
    return builder.Take(kSearchDone);
}

void EmbeddedServer::PrepareSearch(ProjectId project) {
    FindProject(project)->GetSearchOrder();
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
