#include "tessel/EmbeddedServer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "LoadedProject.h"
#include "ProjectReader.h"
#include "ProjectXmlReader.h"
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
        std::optional<LoadedProject> read = ProjectXmlReader(limits).Read(file);
        if (read) {
            return std::move(*read);
        }
    } catch (const std::exception&) {
        // left to the general reader, as anything else it does not take
    }
    // Not a project as projects are written: the general reader says what is wrong with it,
    // or reads what is only unusual.
    try {
        return ProjectReader(limits).Read(file);
    } catch (const std::exception& error) {
        throw LinkError(errors::kNotAProjectFile, WithPath(file, error.what()));
    }
}

// A file changed within this long before it was read may change again without its times
// moving (they advance by the file system's clock tick): its table is not shared.
constexpr std::chrono::milliseconds kUnsettledChange{20};

std::int64_t Nanoseconds(const struct timespec& time) {
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

std::int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Where a search batch stops growing: the names it carries, in bytes, keep it well inside one
// reply frame.
constexpr std::size_t kSearchBatchNameBytes = 192u * 1024u;
// What a batch never passes, unless a single name does: the containers on a match's way down
// can hold names of any length, so a deep path of long names is split over several batches.
// Counted as UTF-16 bytes, so that the UTF-8 of the reply stays within 12 MiB.
constexpr std::size_t kSearchBatchMostNameBytes = 8u * 1024u * 1024u;

// A search position: the slot to go on from in its low 32 bits, and in the high ones how many
// containers on that slot's way down, from the top, an earlier batch has given already.
constexpr SearchPosition Position(std::uint32_t slot, std::size_t pathGiven) {
    return SearchPosition{slot} | (SearchPosition{pathGiven} << 32);
}

bool IsShown(const ItemRecord& item) {
    return item.type == kItemTypeSource || item.type == kItemTypeContainer;
}

// Builds one batch: each match after those of its containers the batch has not given yet.
class SearchBatchBuilder {
public:
    SearchBatchBuilder(const LoadedProject& project, const std::vector<SearchSlot>& order)
        : project(project), order(order) {}

    // Adds the match at `slot` after the containers on its way down that the batch lacks,
    // leaving out the top `pathGiven` of them (an earlier batch gave those). Stops short when
    // a name would take a batch that holds something already past its most: then returns how
    // many containers of the way, from the top, are given so far; nothing once the match is in.
    std::optional<std::size_t> AddMatch(std::uint32_t slot, std::size_t pathGiven) {
        std::vector<std::uint32_t> path;
        for (std::uint32_t up = order[slot].parentSlot; up != SearchSlot::kNoSlot;
             up = order[up].parentSlot) {
            path.push_back(up);
        }
        std::reverse(path.begin(), path.end());
        // The batch gives a container only after the ones above it: what it has is a top part.
        std::size_t next = std::min(pathGiven, path.size());
        while (next < path.size() && given.count(path[next]) != 0) {
            ++next;
        }
        for (; next < path.size(); ++next) {
            if (WouldOverflow(path[next])) {
                return next;
            }
            Add(path[next], false);
        }
        if (WouldOverflow(slot)) {
            return path.size();
        }
        Add(slot, true);
        ++matches;
        return std::nullopt;
    }

    std::size_t Matches() const { return matches; }
    std::size_t NameBytes() const { return nameBytes; }
    SearchBatch Take(SearchPosition next) {
        batch.next = next;
        return std::move(batch);
    }

private:
    bool WouldOverflow(std::uint32_t slot) const {
        return !batch.items.empty() &&
               nameBytes + 2 * project.ItemAt(order[slot]).name.size() > kSearchBatchMostNameBytes;
    }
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

std::optional<EmbeddedServer::FileStamp> EmbeddedServer::StampOf(
    const moxcore::filesupport::File& file) {
    struct stat status {};
    if (::stat(file.GetFSPath().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    EmbeddedServer::FileStamp stamp;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    stamp.modifiedNs = Nanoseconds(status.st_mtim);
    stamp.changedNs = Nanoseconds(status.st_ctim);
    return stamp;
}

ProjectId EmbeddedServer::OpenProject(const moxcore::filesupport::File& file) {
    const std::int64_t readStart = NowNanoseconds();
    const std::optional<FileStamp> before = StampOf(file);
    if (before) {
        std::lock_guard lock(mutex);
        const auto shared = sharedTables.find(*before);
        if (shared != sharedTables.end()) {
            return AddHandle({shared->second.loaded, file, before});
        }
    }
    // Loaded outside the lock, and only counted once it is complete.
    auto loaded = std::make_shared<const LoadedProject>(LoadProject(file, limits));
    // Shared only when the file did not change while it was read, nor just before.
    std::optional<FileStamp> stamp = StampOf(file);
    const auto settled = std::chrono::nanoseconds(kUnsettledChange).count();
    if (!stamp || stamp != before || readStart - stamp->modifiedNs < settled ||
        readStart - stamp->changedNs < settled) {
        stamp.reset();
    }
    std::lock_guard lock(mutex);
    if (stamp) {
        // Another open of the same file may have finished first: its table is the one shared.
        loaded = sharedTables.try_emplace(*stamp, SharedTable{loaded, 0}).first->second.loaded;
    }
    return AddHandle({std::move(loaded), file, stamp});
}

ProjectId EmbeddedServer::AddHandle(OpenHandle handle) {
    if (handle.stamp) {
        ++sharedTables.at(*handle.stamp).handles;
    }
    const ProjectId id = nextProjectId++;
    openProjects.emplace(id, std::move(handle));
    return id;
}

void EmbeddedServer::CloseProject(ProjectId project) {
    std::lock_guard lock(mutex);
    const auto found = openProjects.find(project);
    if (found == openProjects.end()) {
        throw LinkError(errors::kProjectNotOpen, "project " + std::to_string(project));
    }
    if (const std::optional<FileStamp>& stamp = found->second.stamp) {
        const auto shared = sharedTables.find(*stamp);
        if (--shared->second.handles == 0) {
            sharedTables.erase(shared);
        }
    }
    openProjects.erase(found);
}

moxcore::filesupport::File EmbeddedServer::GetProjectFile(ProjectId project) {
    std::lock_guard lock(mutex);
    const auto found = openProjects.find(project);
    if (found == openProjects.end()) {
        throw LinkError(errors::kProjectNotOpen, "project " + std::to_string(project));
    }
    return found->second.file;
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
    const SearchPosition start = from & 0xFFFF'FFFFu;
    for (SearchPosition at = start; at < order.size(); ++at) {
        if (folded[at].find(foldedText) == std::u16string::npos ||
            !IsShown(loaded->ItemAt(order[at]))) {
            continue;
        }
        const auto slot = static_cast<std::uint32_t>(at);
        if (const auto pathGiven = builder.AddMatch(slot, at == start ? from >> 32 : 0)) {
            return builder.Take(Position(slot, *pathGiven));
        }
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
    return found->second.loaded;
}

Server MakeEmbeddedServer(std::u16string name, std::u16string sourceKind,
                          std::vector<std::u16string> extensions, ProjectLimits limits) {
    return Server(std::make_shared<EmbeddedServer>(std::move(name), std::move(sourceKind),
                                                   std::move(extensions), limits));
}

}  // namespace tessel
