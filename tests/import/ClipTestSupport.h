#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "moxcore/filesupport/File.h"
#include "moxcore/utility/Guid.h"
#include "support/OpenProjects.h"
#include "support/SourceTree.h"
#include "support/XmlText.h"
#include "tessel/Server.h"
#include "tesselui/ImportTypes.h"
#include "vell/uisupport/AlertLog.h"

namespace tesselui::testing {

// A folder under the system's temporary folder, removed with everything in it at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }

private:
    std::filesystem::path path;
};

// One item of a project file to write: a source, or a container with children.
struct ProjectItem {
    std::int32_t type = 0;
    std::u16string name;
    moxcore::utility::Guid guid;
    std::vector<ProjectItem> children;
};

ProjectItem SourceItem(std::u16string name, const moxcore::utility::Guid& guid);
ProjectItem ContainerItem(std::u16string name, std::vector<ProjectItem> children);

// Writes a project file in the link service's storage form with `items` under the root.
void WriteProjectFile(const std::filesystem::path& file, const std::vector<ProjectItem>& items);

// What one Import call received, copied during the call.
struct ImportCall {
    tessel::Server server;
    std::u16string path;
    SourceSelection selection;
    std::size_t openProjectsDuringCall = 0;
};

// Records every Import; can be told to throw from a given call (counted from 1).
class RecordingImportFunc : public TesselImportFunc {
public:
    void Import(tessel::Server& server, moxcore::filesupport::File& projectFile,
                SourceSelection& selection) override;

    std::vector<ImportCall> calls;
    std::size_t throwOnCall = 0;  // 0: never
    std::function<void()> thrower;
};

// The names the recorded selections carry, in order.
std::vector<std::u16string> Names(const SourceSelection& selection);

using testsupport::EscapeXmlText;
using testsupport::OpenProjects;

// A clip data document naming (project path, identifier text) pairs in document order, one
// "Source" element each.
std::string ClipDocument(const std::vector<std::pair<std::filesystem::path, std::string>>& sources);

// The UTF-16 path of a file system path.
std::u16string U16(const std::filesystem::path& path);

using testsupport::SourceDir;

// Alerts recorded since the log was last cleared.
std::vector<vell::uisupport::AlertRecord> TakeAlerts();

}  // namespace tesselui::testing
