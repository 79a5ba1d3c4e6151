/*
 * Gives tests throwaway folders, raw file reading and a printable walk of an open project. A
 * TempDir makes its folder when constructed and deletes it when destroyed, so a file from Write is
 * there only while its TempDir lives. WalkProject opens the root's container and hands it to a
 * recursive helper, which appends every level to one shared list of lines, a parent before its
 * children.
 */
#include "TesselTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "moxcore/utility/UnicodeString.h"
#include "tessel/Container.h"
#include "tessel/Item.h"

namespace tesseltest {

TempDir::TempDir() {
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false when the folder already exists, so a name in use draws
    // another number; other failures throw and end the loop.
    do {
        path = base / ("tessel-test-" + std::to_string(seed()));
    } while (!std::filesystem::create_directory(path));
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

moxcore::filesupport::File TempDir::Write(const std::string& name, const std::string& bytes) const {
    const auto file = path / name;
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    EXPECT_TRUE(out.good()) << "cannot write " << file;
    return moxcore::filesupport::File(file);
}

moxcore::filesupport::File SampleFile(const std::string& name) {
    const char* samples = std::getenv("TESSEL_SAMPLES");
    EXPECT_NE(samples, nullptr) << "TESSEL_SAMPLES is not set";
    // EXPECT_NE does not stop the function, and a path cannot be built from null, so the current
    // folder stands in.
    return moxcore::filesupport::File(std::filesystem::path(samples ? samples : ".") / name);
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

void WalkContainer(tessel::Container& container, int depth, std::vector<std::string>& lines) {
    for (tessel::Item item = container.GetFirstItem(); item.IsLinked();
         item = container.GetNextItem(item)) {
        std::ostringstream line;
        line << depth << ' ' << static_cast<int>(item.GetType()) << ' '
             << moxcore::utility::UTF16to8(item.GetName()) << ' ' << item.GetGuid().ToString();
        lines.push_back(line.str());
        // Built for sources too, because a container made from an item that is none must stay
        // unlinked.
        tessel::Container children(item);
        if (item.GetType() == tessel::kItemTypeContainer) {
            EXPECT_TRUE(children.IsLinked()) << line.str();
            WalkContainer(children, depth + 1, lines);
        } else {
            EXPECT_FALSE(children.IsLinked()) << line.str();
        }
    }
}

}  // namespace

std::vector<std::string> WalkProject(const tessel::Project& project) {
    std::vector<std::string> lines;
    tessel::Item root = project.GetRootItem();
    tessel::Container top(root);
    if (top.IsLinked()) {
        WalkContainer(top, 1, lines);
    }
    return lines;
}

}  // namespace tesseltest
