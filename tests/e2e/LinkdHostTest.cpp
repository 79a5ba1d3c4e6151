// tessel-host with out-of-process link servers: its own daemon (--spawn-linkd), and a daemon
// named by socket in a servers file that is killed under a browsing user and restarted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>
#include <tuple>

#include "DaemonProcess.h"
#include "E2ESupport.h"
#include "HostProcess.h"
#include "moxcore/proplist/PropListXML.h"
#include "tessel/SocketServer.h"

namespace {

using nlohmann::json;
using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using tesselhost::testing::ScratchFolder;

std::string Trailer() {
    return (Samples() / "Trailer.kinemoproj").string();
}

TEST(HostSpawnedLinkd, ServesTheImportAndGoesAtExit) {
    const std::string clip = "<Clip><Source><ProjectPath>" + Trailer() +
                             "</ProjectPath><ID>a1000000-0000-4000-8000-000000000007</ID>"
                             "</Source></Clip>";
    const auto run = RunHost({"--spawn-linkd", "clip", "-"}, clip);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    const json import = run.Single("import");
    EXPECT_EQ(import["server"], "Kinemo");
    EXPECT_EQ(import["sources"][0]["name"], "Spark Burst");
    EXPECT_EQ(run.lines.back(), json({{"event", "exit"}, {"open_projects", 0}}));

    std::smatch found;
    const std::regex started("tessel-linkd \\(pid ([0-9]+)\\) serves on (\\S+)");
    ASSERT_TRUE(std::regex_search(run.stderrText, found, started)) << run.stderrText;
    // Stopped, waited for and cleaned up.
    EXPECT_NE(::kill(static_cast<pid_t>(std::stol(found[1].str())), 0), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(found[2].str()).parent_path()));
    EXPECT_NE(run.stderrText.find("stopped; closed 0 open project(s)"), std::string::npos);
}

// tessel-host with --spawn-linkd running `clip -` with its standard input held open, so that
// it waits there with its daemon running until the test ends it.
class HeldHost {
public:
    HeldHost() {
        int in[2];
        int err[2];
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
        pid = ::fork();
        if (pid == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            ::execl(TESSEL_HOST_PATH, TESSEL_HOST_PATH, "--spawn-linkd", "clip", "-", nullptr);
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(err[1]);
        input = in[1];
        errors = err[0];
    }
    ~HeldHost() {
        ::close(input);
        ::close(errors);
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // Reads the host's stderr up to its line about the daemon: the daemon's pid and folder.
    std::pair<pid_t, std::filesystem::path> AwaitDaemon() {
        std::smatch found;
        const std::regex started("tessel-linkd \\(pid ([0-9]+)\\) serves on (\\S+)\n");
        char buffer[4096];
        while (!std::regex_search(stderrText, found, started)) {
            const ssize_t got = ::read(errors, buffer, sizeof buffer);
            if (got <= 0) {
                ADD_FAILURE() << "no daemon: " << stderrText;
                return {-1, {}};
            }
            stderrText.append(buffer, static_cast<std::size_t>(got));
        }
        return {static_cast<pid_t>(std::stol(found[1].str())),
                std::filesystem::path(found[2].str()).parent_path()};
    }
    // Sends the signal and waits for the host to end.
    void Kill(int signal) {
        ::kill(pid, signal);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    pid_t pid = -1;
    int input = -1;
    int errors = -1;
    std::string stderrText;
};

// True once `pid` has ended (gone, or a zombie that nobody here can reap); false after 20 s.
bool AwaitEnd(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        if (text.empty() || text.substr(text.rfind(')') + 2, 1) == "Z") {
            return true;
        }
        // Nothing to wait on for a process of another parent: look again shortly.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(HostSpawnedLinkd, EndsWithItsHostHoweverTheHostEnds) {
    for (const int signal : {SIGKILL, SIGTERM}) {
        HeldHost host;
        const auto [daemon, folder] = host.AwaitDaemon();
        ASSERT_GT(daemon, 0);
        ASSERT_TRUE(std::filesystem::exists(folder));
        host.Kill(signal);
        EXPECT_TRUE(AwaitEnd(daemon)) << "the daemon outlived its host after signal " << signal;
        EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
    }
}

void WriteServersFile(const std::filesystem::path& path, const std::string& socket) {
    moxcore::proplist::PropList top;
    top.SetUInt32("TesselServers", 1);
    moxcore::proplist::PropList& servers = top.SetList("servers");
    servers.SetUInt32("count", 1);
    moxcore::proplist::PropList& kinemo = servers.SetList("server-0");
    kinemo.SetUString("name", u"Kinemo");
    kinemo.SetUString("kind", u"Composition");
    kinemo.SetUStringArray("extensions", {u".kinemoproj"});
    kinemo.SetString("socket", socket);
    moxcore::proplist::WritePropListFile(top, moxcore::filesupport::File(path));
}

// A project whose root holds "Bin A" with `sources` sources, then "Bin B" with two.
void WriteBigProject(const std::filesystem::path& path, std::size_t sources) {
    using moxcore::proplist::PropList;
    PropList top;
    top.SetUInt32("TesselProject", 1);
    PropList& root = top.SetList("root");
    root.SetInt32("type", 1);
    PropList& bins = root.SetList("children");
    bins.SetUInt32("count", 2);
    std::size_t serial = 0;
    const auto guid = [&serial] {
        char text[40];
        std::snprintf(text, sizeof text, "c3000000-0000-4000-8000-%012zx", ++serial);
        return std::string(text);
    };
    for (const auto& [key, name, count] : {std::tuple{"child-0", u"Bin A", sources},
                                           std::tuple{"child-1", u"Bin B", std::size_t{2}}}) {
        PropList& bin = bins.SetList(key);
        bin.SetInt32("type", 1);
        bin.SetUString("name", name);
        bin.SetString("guid", guid());
        PropList& children = bin.SetList("children");
        children.SetUInt32("count", static_cast<std::uint32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            PropList& item = children.SetList("child-" + std::to_string(i));
            item.SetInt32("type", 0);
            const std::string number = std::to_string(i);
            item.SetUString("name", u"Composition " + std::u16string(number.begin(), number.end()));
            item.SetString("guid", guid());
        }
    }
    moxcore::proplist::WritePropListFile(top, moxcore::filesupport::File(path));
}

// tessel-host as a child whose output is read while it runs, as far as the test wants: a line
// longer than the pipe holds keeps the host waiting until the test reads on.
class LiveHost {
public:
    explicit LiveHost(const std::vector<std::string>& args) {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<std::string> all = {TESSEL_HOST_PATH};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& arg : all) {
                argv.push_back(arg.data());
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        fd = out[0];
    }
    ~LiveHost() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            Wait();
        }
        ::close(fd);
    }

    // Reads until the output holds `text`; false at the end of the output.
    bool ReadUntil(const std::string& text) {
        while (output.find(text) == std::string::npos) {
            if (!ReadSome()) {
                return false;
            }
        }
        return true;
    }
    // Reads the rest, then waits for the exit; the exit code.
    int Finish() {
        while (ReadSome()) {
        }
        return Wait();
    }
    std::vector<json> Lines() const {
        std::vector<json> lines;
        std::size_t at = 0;
        for (std::size_t end; (end = output.find('\n', at)) != std::string::npos; at = end + 1) {
            lines.push_back(json::parse(output.substr(at, end - at)));
        }
        return lines;
    }

private:
    bool ReadSome() {
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            output.append(buffer, static_cast<std::size_t>(got));
        }
        return got > 0;
    }
    int Wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    pid_t pid = -1;
    int fd = -1;
    std::string output;
};

std::vector<std::string> TopEntries(const json& tree) {
    std::vector<std::string> names;
    for (const auto& entry : tree["entries"]) {
        if (entry["depth"] == 0) {
            names.push_back(entry["name"].get<std::string>() +
                            (entry["expanded"].get<bool>() ? " +" : ""));
        }
    }
    return names;
}

// The daemon is killed while "Bin A" is expanded: the host is held writing the tree line of
// that expansion, longer than the pipe holds, until a new daemon listens. Expanding "Bin B"
// then meets the lost server: the tree reopens the project and shows it anew, collapsed.
TEST(HostLostLinkd, TheTreeReopensTheProjectOnARestartedDaemon) {
    ScratchFolder folder;
    const auto socket = folder / "linkd.sock";
    const auto servers = folder / "servers.plist";
    const auto project = folder / "Big.kinemoproj";
    WriteServersFile(servers, socket.string());
    WriteBigProject(project, 3000);
    const auto script = folder.Write("script.txt", "select-file " + project.string() +
                                                       "\n"
                                                       "expand \"Bin A\"\n"
                                                       "tree\n"
                                                       "expand \"Bin B\"\n"
                                                       "tree\n"
                                                       "cancel\n");
    auto daemon =
        std::make_unique<linkdtest::DaemonProcess>(linkdtest::DaemonSetup{socket, {}, {}, {}});
    LiveHost host({"--servers", servers.string(), "--root", folder.Path().string(), "--no-settings",
                   "--script", script.string(), "import"});

    ASSERT_TRUE(host.ReadUntil("{\"event\":\"tree\""));
    daemon->Signal(SIGKILL);
    daemon->Wait();
    daemon = std::make_unique<linkdtest::DaemonProcess>(linkdtest::DaemonSetup{socket, {}, {}, {}});
    EXPECT_EQ(host.Finish(), 0);

    const auto lines = host.Lines();
    std::vector<json> trees;
    for (const auto& line : lines) {
        EXPECT_NE(line["event"], "alert") << line;
        EXPECT_NE(line["event"], "script-error") << line;
        if (line["event"] == "tree") {
            trees.push_back(line);
        }
    }
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_EQ(trees[0]["entries"].size(), 3002u);
    EXPECT_EQ(TopEntries(trees[0]), (std::vector<std::string>{"Bin A +", "Bin B"}));
    EXPECT_EQ(trees[1]["entries"].size(), 2u);
    EXPECT_EQ(TopEntries(trees[1]), (std::vector<std::string>{"Bin A", "Bin B"}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), json({{"event", "exit"}, {"open_projects", 0}}));
    // The reopened project was closed with the dialog.
    EXPECT_EQ(tessel::MakeSocketServer(socket.string(), u"Kinemo").GetOpenProjectCount(), 0u);
    daemon->Signal(SIGTERM);
    EXPECT_EQ(daemon->Wait(), 0);
    EXPECT_NE(daemon->Stderr().find("closed 0 open project(s)"), std::string::npos)
        << daemon->Stderr();
}

// The exit line counts the host's own projects, not those other clients of a shared daemon
// hold.
TEST(HostSharedLinkd, TheExitLineCountsOnlyTheHostsOwnProjects) {
    ScratchFolder folder;
    const auto socket = folder / "linkd.sock";
    const auto servers = folder / "servers.plist";
    WriteServersFile(servers, socket.string());
    linkdtest::DaemonProcess daemon(linkdtest::DaemonSetup{socket, {}, {}, {}});
    const tessel::Server other = tessel::MakeSocketServer(socket.string(), u"Kinemo");
    tessel::Project first =
        other.OpenProject(moxcore::filesupport::File(Samples() / "Trailer.kinemoproj"));
    tessel::Project second =
        other.OpenProject(moxcore::filesupport::File(Samples() / "Odd.kinemoproj"));

    const std::string clip = "<Clip><Source><ProjectPath>" + Trailer() +
                             "</ProjectPath><ID>a1000000-0000-4000-8000-000000000007</ID>"
                             "</Source></Clip>";
    const auto run = RunHost({"--servers", servers.string(), "clip", "-"}, clip);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Events("import").size(), 1u) << run.stdoutText;
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), json({{"event", "exit"}, {"open_projects", 0}}));
    EXPECT_EQ(other.GetOpenProjectCount(), 2u);
    other.CloseProject(first);
    other.CloseProject(second);
}

}  // namespace
