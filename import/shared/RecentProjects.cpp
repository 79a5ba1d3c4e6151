#include "import/shared/RecentProjects.h"

#include <errno.h>

#include <algorithm>
#include <string>

#include "moxcore/utility/UnicodeString.h"
#include "tessel/LinkError.h"
#include "vell/sharedui/RecentFiles.h"

namespace tesselui {

namespace {

// The extensions of every server that can say them, asked once per listing (each may be a round
// trip to a daemon).
std::vector<std::u16string> ProjectExtensions(const ServerList& servers) {
    std::vector<std::u16string> all;
    for (const auto& entry : servers) {
        try {
            const std::vector<std::u16string> extensions = entry.first.GetProjectExtensions();
            all.insert(all.end(), extensions.begin(), extensions.end());
        } catch (const tessel::LinkError&) {
            // A server that is not there opens nothing.
        }
    }
    return all;
}

// What the desktop shows for the program that used a file.
std::string ProgramName() {
    const char* name = program_invocation_short_name;
    return name != nullptr && *name != '\0' ? std::string(name) : std::string("tesselui");
}

}  // namespace

std::vector<moxcore::filesupport::File> RecentProjectFiles(const ServerList& servers) {
    const std::vector<std::u16string> extensions = ProjectExtensions(servers);
    std::vector<moxcore::filesupport::File> projects;
    for (moxcore::filesupport::File& file : vell::sharedui::RecentFiles().Files()) {
        const std::u16string extension = file.GetExtension(true);
        if (!extension.empty() &&
            std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
            projects.push_back(std::move(file));
        }
    }
    return projects;
}

void RememberRecentProject(const moxcore::filesupport::File& projectFile) {
    if (projectFile.IsEmpty()) {
        return;
    }
    // "application/x-kinemoproj" for ".kinemoproj": the desktop has no type of its own for them.
    const std::string mimeType =
        "application/x-" + moxcore::utility::UTF16to8(projectFile.GetExtension(false));
    const std::string program = ProgramName();
    std::string error;
    vell::sharedui::RecentFiles().Add(projectFile, mimeType, program, program + " %u", error);
}

}  // namespace tesselui
