// Fuzzes the desktop's recently-used list as another program may leave it: the input is the
// list's text. Reading it never fails; adding a file either leaves the text exactly as it was or
// gives a list that reads back with that file and every earlier entry still there.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>

#include "vell/sharedui/RecentFiles.h"

namespace {

namespace fs = std::filesystem;
using moxcore::filesupport::File;

// Memory-backed when the machine has it: every input is written and replaced.
fs::path ScratchFolder() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path folder = base / ("tessel-fuzz-recent-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path folder = ScratchFolder();
    const fs::path list = folder / "recently-used.xbel";
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(list, std::ios::binary | std::ios::trunc) << text;

    const vell::sharedui::RecentFiles recent(list);
    const std::vector<File> before = recent.Files();
    const File added(folder / "added \xE9.kinemoproj");
    std::string error;
    if (!recent.Add(added, "application/x-kinemoproj", "fuzz", "fuzz %u", error)) {
        if (Contents(list) != text) {
            std::abort();  // a refused list must be left as it was
        }
        return 0;
    }
    std::unordered_set<std::u16string> kept;
    for (const File& file : recent.Files()) {
        kept.insert(file.GetPath());
    }
    if (!kept.contains(added.GetPath())) {
        std::abort();
    }
    for (const File& file : before) {
        if (!kept.contains(file.GetPath())) {
            std::abort();  // an entry of another program was lost
        }
    }
    return 0;
}
