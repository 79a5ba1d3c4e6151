#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tessel/ProjectLimits.h"
#include "tessel/Server.h"
#include "tessel/ServerBackend.h"

namespace tessel {

struct LoadedProject;

// The in-process link server: it reads project files (the property-list storage form) from
// disk and serves them until they are closed.
//
// OpenProject throws LinkError(errors::kFileNotFound) when the file is missing or unreadable and
// LinkError(errors::kNotAProjectFile) for anything that is not a well-formed project within
// `limits`; a project is counted as open only once it is fully loaded. Each OpenProject gives a
// new ProjectId, even for the same file, counted and closed on its own. A file that is open
// already and unchanged since it was read (the same device and inode, size, modification and
// change times) is not read again: the new id shares the loaded item table. A changed file is
// read again, and only the new id sees what it holds now. Calls naming a project that is not open
// (never opened, or closed) throw LinkError(errors::kProjectNotOpen). Items are served in file
// order; the item lists handed out are shared, immutable and stay valid after the project is
// closed. Thread-safe.
class EmbeddedServer : public ServerBackend {
public:
    EmbeddedServer(std::u16string name, std::u16string sourceKind,
                   std::vector<std::u16string> extensions, ProjectLimits limits = {});
    ~EmbeddedServer() override;

    std::u16string GetServerName() override;
    std::u16string GetSourceKind() override;
    std::vector<std::u16string> GetProjectExtensions() override;

    ProjectId OpenProject(const moxcore::filesupport::File& file) override;
    void CloseProject(ProjectId project) override;
    moxcore::filesupport::File GetProjectFile(ProjectId project) override;

    ItemRecord GetRootItem(ProjectId project) override;
    // Finds items of type 0 only; any other guid throws LinkError(errors::kSourceNotFound).
    ItemRecord GetSource(ProjectId project, const moxcore::utility::Guid& guid) override;
    std::shared_ptr<const ItemList> GetContainerItems(ProjectId project,
                                                      ContainerId container) override;

    // A project's names are folded on its first search and kept folded until it closes (about
    // twice the memory of its names); a search looks at the first 65,536 units of each name.
    // Sources and containers match, items of other types never do. A batch stops after `maxMatches`
    // matches or once its names pass a few hundred kilobytes, and never holds more than 8 MiB of
    // names (UTF-16) unless one name alone is longer: a match whose containers on the way down have
    // longer names together comes over several batches, the next going on inside that way. So a
    // batch fits one reply frame.
    SearchBatch SearchProject(ProjectId project, const std::u16string& foldedText,
                              SearchPosition from, std::size_t maxMatches) override;

    // Folds the project's names now (what its first search would do).
    void PrepareSearch(ProjectId project) override;

    std::size_t GetOpenProjectCount() override;

    // What this server reads.
    const ProjectLimits& GetLimits() const { return limits; }

private:
    // What tells that a file has not changed since it was read.
    struct FileStamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
        auto operator<=>(const FileStamp&) const = default;
    };
    struct OpenHandle {
        std::shared_ptr<const LoadedProject> loaded;
        moxcore::filesupport::File file;  // as this handle opened it
        std::optional<FileStamp> stamp;   // set when the table is shared by stamp
    };
    struct SharedTable {
        std::shared_ptr<const LoadedProject> loaded;
        std::size_t handles = 0;
    };

    // Nothing for a file that cannot be looked at or is no regular file: it is never shared.
    static std::optional<FileStamp> StampOf(const moxcore::filesupport::File& file);
    std::shared_ptr<const LoadedProject> FindProject(ProjectId project);
    ProjectId AddHandle(OpenHandle handle);  // with `mutex` held

    const std::u16string name;
    const std::u16string sourceKind;
    const std::vector<std::u16string> extensions;
    const ProjectLimits limits;

    std::mutex mutex;  // guards openProjects, sharedTables and nextProjectId
    std::unordered_map<ProjectId, OpenHandle> openProjects;
    // The tables of open projects that a later open of the same unchanged file takes; an entry
    // goes with the last handle onto it.
    std::map<FileStamp, SharedTable> sharedTables;
    ProjectId nextProjectId = 1;
};

// A Server handle over a fresh EmbeddedServer.
Server MakeEmbeddedServer(std::u16string name, std::u16string sourceKind,
                          std::vector<std::u16string> extensions, ProjectLimits limits = {});

}  // namespace tessel
