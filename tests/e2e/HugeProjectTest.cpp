// tessel-host on project files far beyond a few hundred megabytes: one that is large but
// well-formed opens, in the host's own server and through its daemon alike; one beyond the cap
// is refused, and stderr says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "E2ESupport.h"
#include "HostProcess.h"

namespace {

using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using tesselhost::testing::ScratchFolder;

const std::string kOpeningShot = "a1000000-0000-4000-8000-000000000004";

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sample project with 257 MiB of whitespace before its first pair: more than the old cap,
// though its project is as small as the sample's.
std::filesystem::path PaddedTrailer(const ScratchFolder& folder) {
    const std::string xml = ReadAll(Samples() / "Trailer.kinemoproj");
    const std::size_t cut = xml.find("<prop.pair>");
    EXPECT_NE(cut, std::string::npos);
    const auto path = folder / "Padded.kinemoproj";
    std::ofstream out(path, std::ios::binary);
    out << xml.substr(0, cut);
    const std::string spaces(std::size_t(1) << 20, ' ');
    for (int mib = 0; mib < 257; ++mib) {
        out << spaces;
    }
    out << xml.substr(cut);
    return path;
}

TEST(HugeProject, AFileBeyondTheOldCapOpensAndItsSourcesCanBePicked) {
    ScratchFolder folder;
    const auto project = PaddedTrailer(folder);
    ASSERT_GT(std::filesystem::file_size(project), std::uintmax_t{256} << 20);
    const auto pick = folder.Write("pick.txt", "select \"Opening Shot\"\nok\n");
    for (const bool daemon : {false, true}) {
        std::vector<std::string> args = {"--no-settings", "--script", pick.string()};
        if (daemon) {
            args.push_back("--spawn-linkd");
        }
        args.insert(args.end(), {"select", project.string()});
        const HostRun run = RunHost(args);
        EXPECT_EQ(run.exitCode, 0) << daemon << "\n" << run.stderrText;
        EXPECT_TRUE(run.Events("alert").empty()) << daemon << "\n" << run.stdoutText;
        EXPECT_TRUE(run.Events("script-error").empty()) << daemon << "\n" << run.stdoutText;
        EXPECT_EQ(run.Single("result")["ids"], nlohmann::json::array({kOpeningShot})) << daemon;
        EXPECT_EQ(run.lines.back(), nlohmann::json({{"event", "exit"}, {"open_projects", 0}}));
    }
}

TEST(HugeProject, AFileBeyondTheCapIsRefusedAndStderrSaysWhy) {
    ScratchFolder folder;
    // A sparse file: it takes no room on the disk, and its size alone refuses it.
    const auto project = folder / "Huge.kinemoproj";
    std::ofstream(project, std::ios::binary).close();
    std::filesystem::resize_file(project, (std::uintmax_t{2} << 30) + 1);
    const auto cancel = folder.Write("cancel.txt", "cancel\n");
    for (const bool daemon : {false, true}) {
        std::vector<std::string> args = {"--no-settings", "--script", cancel.string()};
        if (daemon) {
            args.push_back("--spawn-linkd");
        }
        args.insert(args.end(), {"select", project.string()});
        const HostRun run = RunHost(args);
        EXPECT_EQ(run.Events("alert").size(), 1u) << daemon << "\n" << run.stdoutText;
        EXPECT_NE(run.stderrText.find("not a project file (0x80042303): " + project.string() +
                                      " is larger than 2147483648 bytes"),
                  std::string::npos)
            << daemon << "\n"
            << run.stderrText;
        EXPECT_EQ(run.Single("result")["ids"], nlohmann::json::array()) << daemon;
        EXPECT_EQ(run.lines.back(), nlohmann::json({{"event", "exit"}, {"open_projects", 0}}));
    }
}

}  // namespace
