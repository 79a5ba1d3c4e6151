// The window and audio stacks come only with a window: loading the libraries maps a few dozen
// shared objects and none of SDL's, and the entry points that open no window map none either.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "moxcore/filesupport/File.h"
#include "moxcore/utility/UnicodeString.h"
#include "support/ProcessFootprint.h"
#include "support/VirtualDisplay.h"
#include "tessel/BuiltInServers.h"
#include "tesselui/ClipDataImport.h"
#include "tesselui/DragAndDrop.h"
#include "tesselui/ServerLookup.h"

namespace {

namespace fs = std::filesystem;
using testsupport::kWindowStackPattern;

// Checks which shared objects get mapped, mostly in child processes, so that what this test
// program links does not blur the result. RunProgram quotes each word for the shell, runs the line
// under env and returns its output; LoadInFreshProcess parses the load probe's output into a Load,
// and WindowStackIn picks out the files that belong to the window stack. The last test looks at
// its own process instead, so it needs the window stack to be unmapped when it starts.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        // Nothing can be escaped inside single quotes, so a quote closes the string, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs `command` under env(1) with `environment` ("NAME=VALUE" or "-u NAME") and returns what it
// printed on stdout; fails the test if it does not exit 0.
std::string RunProgram(const std::vector<std::string>& environment,
                       const std::vector<std::string>& command) {
    std::string line = "env";
    for (const std::string& setting : environment) {
        // The option stays outside the quotes and only the name after the three characters "-u "
        // is quoted. Quoted as one word, env would take the space as part of the variable's name.
        line += setting.rfind("-u ", 0) == 0 ? " -u " + Quoted(setting.substr(3))
                                             : " " + Quoted(setting);
    }
    for (const std::string& word : command) {
        line += " " + Quoted(word);
    }
    // pclose as the deleter covers an early exit, such as an exception while reading; it is not
    // run for a null pipe.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(line.c_str(), "r"), pclose);
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << line;
        return {};
    }
    std::string output;
    char buffer[4096];
    // fread returns 0 at the end of the output, which ends the loop.
    while (const std::size_t read = fread(buffer, 1, sizeof buffer, pipe.get())) {
        output.append(buffer, read);
    }
    // release() gives up ownership first, so the pipe is closed once, here, where the exit status
    // can be read.
    const int status = pclose(pipe.release());
    EXPECT_EQ(status, 0) << line << "\n" << output;
    return output;
}

struct Load {
    std::vector<std::string> added;  // the shared objects' paths
    // Stays -1 if the probe never printed its "added" line, which no list size can equal, so
    // output cut short fails the comparison in the test.
    int count = -1;                  // as the probe counted them
};

// Each line that is neither the "added" nor the "seconds" summary is taken as a path. "added 12"
// gives 12, the text after its first six characters.
Load LoadInFreshProcess(const std::vector<std::string>& libraries) {
    std::vector<std::string> command = {LOAD_PROBE};
    command.insert(command.end(), libraries.begin(), libraries.end());
    std::istringstream lines(RunProgram({}, command));
    Load load;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("added ", 0) == 0) {
            load.count = std::stoi(line.substr(6));
        } else if (line.rfind("seconds ", 0) == 0) {
            continue;
        } else if (!line.empty()) {
            load.added.push_back(line);
        }
    }
    return load;
}

// Matches the file name alone, so a folder whose name happens to fit the pattern does not count.
std::vector<std::string> WindowStackIn(const std::vector<std::string>& paths) {
    const std::regex pattern(kWindowStackPattern);
    std::vector<std::string> found;
    for (const std::string& path : paths) {
        if (std::regex_search(fs::path(path).filename().string(), pattern)) {
            found.push_back(fs::path(path).filename().string());
        }
    }
    return found;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += "\n  " + name;
    }
    return text;
}

TEST(LoadTest, LoadingALibraryMapsNoWindowOrAudioStack) {
    // Each library gets a process of its own; loaded together, a dependency they share would count
    // only for the first.
    for (const char* library : {TESSELUI_LIBRARY, VELL_LIBRARY, MOXUI_LIBRARY}) {
        SCOPED_TRACE(library);
        const Load load = LoadInFreshProcess({library});
        ASSERT_EQ(load.count, int(load.added.size()));
        // Without this, a probe that mapped nothing would pass the window stack check below.
        EXPECT_GE(load.count, 2) << "the probe saw nothing load";
        EXPECT_EQ(WindowStackIn(load.added), std::vector<std::string>{}) << Joined(load.added);
#if defined(LOAD_COUNT_LIMIT)
        EXPECT_LE(load.count, LOAD_COUNT_LIMIT) << Joined(load.added);
#endif
    }
}

#if defined(WINDOW_MODULE)
// The probe would see the window stack if it came: the window module brings it.
TEST(LoadTest, TheWindowModuleIsWhatBringsSdl) {
    const Load library = LoadInFreshProcess({TESSELUI_LIBRARY});
    // The library is loaded again along with the module, so the higher count comes from what the
    // module adds.
    const Load withWindows = LoadInFreshProcess({TESSELUI_LIBRARY, WINDOW_MODULE});
    const std::vector<std::string> stack = WindowStackIn(withWindows.added);
    // A prefix is enough, because the version follows it in the file name.
    EXPECT_NE(std::find_if(stack.begin(), stack.end(),
                           [](const std::string& name) { return name.rfind("libSDL2", 0) == 0; }),
              stack.end())
        << Joined(withWindows.added);
    EXPECT_GT(withWindows.count, library.count);
}

// A copy of libmoxui (and the libmoxcore it needs) in a folder without the window module.
class LibrariesWithoutModule {
public:
    // The process id keeps test programs running side by side out of each other's folder. The
    // copies are named by soname, the name under which the dynamic loader looks for a dependency,
    // and overwriting copes with files left by an earlier run.
    LibrariesWithoutModule()
        : folder(fs::temp_directory_path() / ("tessel-no-module-" + std::to_string(::getpid()))) {
        fs::create_directories(folder);
        fs::copy_file(MOXUI_LIBRARY, folder / MOXUI_SONAME, fs::copy_options::overwrite_existing);
        fs::copy_file(MOXCORE_LIBRARY, folder / MOXCORE_SONAME,
                      fs::copy_options::overwrite_existing);
    }
    ~LibrariesWithoutModule() {
        // With an error code, remove_all reports a failed removal there instead of throwing out of
        // the destructor.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    const fs::path folder;
};

TEST(LoadTest, AWindowBackendLoadsTheStackOnlyWhenItCanBeMade) {
    testsupport::VirtualDisplay display;
    LibrariesWithoutModule copies;
    const std::string module = fs::path(WINDOW_MODULE).filename().string();
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        std::string firstLine;  // a regular expression
        const char* stack;
    };
    // The probe prints two lines: the backend it got, or "none:" and the reason, and then whether
    // the window stack is mapped. The first two cases must fail before the stack is loaded; the
    // third shows that it is mapped once a backend can be made.
    const std::vector<Case> cases = {
        {"no display",
         {"-u DISPLAY", "-u WAYLAND_DISPLAY", "-u SDL_VIDEODRIVER"},
         "none: cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set",
         "window stack not mapped"},
        {"libmoxui without its module",
         {"DISPLAY=" + display.Name(), "LD_LIBRARY_PATH=" + copies.folder.string()},
         "none: the window module " + copies.folder.string() + "/" + module + " is missing.*",
         "window stack not mapped"},
        {"a display", {"DISPLAY=" + display.Name()}, "backend", "window stack mapped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream output(RunProgram(c.environment, {WINDOW_PROBE}));
        std::string first;
        std::string second;
        std::getline(output, first);
        std::getline(output, second);
        // regex_match has to cover the whole line, hence the trailing .* where the message goes on
        // after "is missing".
        EXPECT_TRUE(std::regex_match(first, std::regex(c.firstLine))) << first;
        EXPECT_EQ(second, c.stack);
    }
}
#endif

// In this process, which links the libraries as a host does: the entry points that open no
// window leave the window stack unloaded.
TEST(LoadTest, ClipImportServerLookupAndDragAndDropMapNoWindowStack) {
    // If the stack were mapped already, the same check at the end could say nothing about the
    // calls in between.
    ASSERT_EQ(testsupport::MappedSharedObjectsMatching(kWindowStackPattern),
              std::set<std::string>{})
        << "the test program itself links the window stack";
    tesselui::ServerList servers;
    for (const tessel::Server& server : tessel::GetBuiltInServers()) {
        servers.emplace_back(server, 0);
    }
    const fs::path project = fs::path(SAMPLES_DIR) / "Trailer.kinemoproj";

    // The import hands its sources to this callback; adding up the selection sizes shows that the
    // clip's one source really got through, so the entry point did its work.
    struct Counting : tesselui::TesselImportFunc {
        void Import(tessel::Server&, moxcore::filesupport::File&,
                    tesselui::SourceSelection& selection) override {
            sources += selection.size();
        }
        std::size_t sources = 0;
    } host;
    const std::string clip = "<TesselClip><Source><ProjectPath>" + project.string() +
                             "</ProjectPath><ID>a1000000-0000-4000-8000-000000000002</ID>"
                             "</Source></TesselClip>";
    EXPECT_TRUE(tesselui::ParseAndImportTesselClipData(servers, clip, host));
    EXPECT_EQ(host.sources, 1u);
    const tessel::Server found = tesselui::FindServerForProject(
        servers, moxcore::filesupport::File(moxcore::utility::UTF8to16(project.string())));
    EXPECT_EQ(found.GetServerName(), u"Kinemo");
    tesselui::RegisterDragAndDrop();
    EXPECT_EQ(tesselui::GetDragAndDropType(), u"tesselsourcelist");

    EXPECT_EQ(testsupport::MappedSharedObjectsMatching(kWindowStackPattern),
              std::set<std::string>{});
}

}  // namespace
