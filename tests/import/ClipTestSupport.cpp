/*
 * Builds the inputs for the import tests and records what comes out. Item trees become nested
 * property lists that WriteProjectFile stores as a project file, and ClipDocument names such files
 * and their identifiers in XML for the importer, whose calls land in RecordingImportFunc.
 */
#include "ClipTestSupport.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

#include "moxcore/proplist/PropList.h"
#include "moxcore/proplist/PropListXML.h"

namespace tesselui::testing {

namespace {

using moxcore::proplist::PropList;

// Declared ahead because ItemList and ChildrenList call each other, going one level down the tree
// each time.
PropList ItemList(const ProjectItem& item);

// Two children give count 2 and the keys child-0 and child-1; an empty vector gives count 0 and no
// child keys.
PropList ChildrenList(const std::vector<ProjectItem>& children) {
    PropList list;
    list.SetUInt32("count", static_cast<std::uint32_t>(children.size()));
    for (std::size_t i = 0; i < children.size(); ++i) {
        list.SetList("child-" + std::to_string(i), ItemList(children[i]));
    }
    return list;
}

PropList ItemList(const ProjectItem& item) {
    PropList list;
    list.SetInt32("type", item.type);
    list.SetUString("name", item.name);
    list.SetString("guid", item.guid.ToString());
    // Only containers carry a children list, so children set on a source are not written.
    if (item.type == 1) {
        list.SetList("children", ChildrenList(item.children));
    }
    return list;
}

}  // namespace

TempDir::TempDir() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = base / ("tesselui-import-" + std::to_string(random()));
        // The answer is false when the folder already exists, which leads to another random name;
        // other failures throw from here.
        if (std::filesystem::create_directory(path)) {
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path, ignored);
}

ProjectItem SourceItem(std::u16string name, const moxcore::utility::Guid& guid) {
    return ProjectItem{0, std::move(name), guid, {}};
}

// The identifier is generated anew on each call, so a test cannot expect a fixed one.
ProjectItem ContainerItem(std::u16string name, std::vector<ProjectItem> children) {
    return ProjectItem{1, std::move(name), moxcore::utility::Guid::Generate(), std::move(children)};
}

void WriteProjectFile(const std::filesystem::path& file, const std::vector<ProjectItem>& items) {
    PropList top;
    top.SetUInt32("TesselProject", 1);
    // Refers to the list inside top, so it must be filled before top is written.
    PropList& root = top.SetList("root");
    root.SetInt32("type", 1);
    root.SetList("children", ChildrenList(items));
    moxcore::proplist::WritePropListFile(top, moxcore::filesupport::File(file));
}

void RecordingImportFunc::Import(tessel::Server& server, moxcore::filesupport::File& projectFile,
                                 SourceSelection& selection) {
    calls.push_back(ImportCall{server, projectFile.GetPath(), selection,
                               server.HasBackend() ? server.GetOpenProjectCount() : 0});
    // Checked after the call is recorded: with throwOnCall 2 the second call throws, and calls
    // then holds two entries.
    if (throwOnCall == calls.size() && thrower) {
        thrower();
    }
}

std::vector<std::u16string> Names(const SourceSelection& selection) {
    std::vector<std::u16string> names;
    for (const auto& entry : selection) {
        names.push_back(entry.second);
    }
    return names;
}

// One clip data document naming (project path, identifier text) pairs in document order.
std::string ClipDocument(
    const std::vector<std::pair<std::filesystem::path, std::string>>& sources) {
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TesselClip>\n";
    for (const auto& [path, id] : sources) {
        document += "  <Source><ProjectPath>" + EscapeXmlText(path.string()) +
                    "</ProjectPath><ID>" + EscapeXmlText(id) + "</ID></Source>\n";
    }
    return document + "</TesselClip>\n";
}

std::u16string U16(const std::filesystem::path& path) {
    return path.u16string();
}

std::vector<vell::uisupport::AlertRecord> TakeAlerts() {
    return vell::uisupport::AlertLog::Take();
}

}  // namespace tesselui::testing
