// tessel-host's dialog-free commands, run as whole processes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "E2ESupport.h"
#include "HostProcess.h"
#include "moxcore/proplist/PropListXML.h"

namespace {

using tesselhost::testing::RunHost;
using tesselhost::testing::Samples;
using tesselhost::testing::ScratchFolder;

// Runs tessel-host as a separate process for each case and judges it from outside: by exit code,
// by the JSON event lines on standard output and by the text on standard error. RunHost hands
// these back in one HostRun, from which Single and Events pick lines by event name. Several tests
// also check that the last line is an exit event reporting no open projects. Cases that need files
// of their own make them in a ScratchFolder, so they do not depend on each other.
void ExpectExitLine(const tesselhost::testing::HostRun& run, int openProjects) {
    // A fatal assertion in a helper leaves only the helper, and the calling test goes on. It is
    // needed here because back() on an empty list is undefined.
    ASSERT_FALSE(run.lines.empty()) << run.stderrText;
    EXPECT_EQ(run.lines.back().value("event", ""), "exit");
    EXPECT_EQ(run.lines.back()["open_projects"], openProjects);
}

struct FindServerCase {
    std::string file;
    // JSON rather than a string, so that a case can expect null, the name reported when no server
    // takes the file.
    nlohmann::json expected;
};

TEST(HostFindServer, NamesTheServerByExtension) {
    const FindServerCase cases[] = {
        {"a/b/Trailer.kinemoproj", "Kinemo"},
        {"Edit.vireoproj", "Vireo"},
        {"Edit.VIREOPROJ", nullptr},  // letter case matters
        {"notes.txt", nullptr},
        {"noextension", nullptr},
    };
    for (const auto& c : cases) {
        const auto run = RunHost({"find-server", c.file});
        // Finding no server is a normal answer, so "notes.txt" also ends with code 0 and differs
        // only in its null name.
        EXPECT_EQ(run.exitCode, 0) << c.file << run.stderrText;
        EXPECT_EQ(run.Single("server")["name"], c.expected) << c.file;
        ExpectExitLine(run, 0);
    }
}

TEST(HostFindServer, UsesTheServersFileOrder) {
    const auto run = RunHost(
        {"--servers", (Samples() / "servers.plist").string(), "find-server", "x.kinemoproj"});
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Single("server")["name"], "Kinemo");
}

TEST(HostDndType, PrintsTheTypeName) {
    const auto run = RunHost({"dnd-type"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Single("dnd-type")["name"], "tesselsourcelist");
    ExpectExitLine(run, 0);
}

TEST(HostUsage, BadUsageExitsTwo) {
    // In order: no command, an unknown command, an unknown option, an option without its value,
    // two options that exclude each other, an unknown backend, too few and too many arguments,
    // make-project without and with a bad item count, and two locales that are refused. Several
    // rows end in the valid command dnd-type, so that only the option before it can be at fault.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"no-such-command"},
        {"--bogus", "dnd-type"},
        {"--servers"},
        {"--settings", "a", "--no-settings", "dnd-type"},
        {"--backend", "paper", "dnd-type"},
        {"find-server"},
        {"dnd-type", "extra"},
        {"make-project", "out.kinemoproj"},
        {"make-project", "out.kinemoproj", "--items", "-3"},
        {"--locale", "../../etc/passwd", "dnd-type"},
        {"--locale", "xx_XX", "dnd-type"},
    };
    for (const auto& args : cases) {
        const auto run = RunHost(args);
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(args);
        EXPECT_NE(run.stderrText.find("usage:"), std::string::npos);
        // Usage errors are found before any event is printed, so even the exit line is absent and
        // ExpectExitLine would fail here.
        EXPECT_TRUE(run.lines.empty()) << run.stdoutText;
    }
}

TEST(HostMakeProject, IsDeterministicForASeed) {
    ScratchFolder folder;
    // Runs make-project with everything fixed but the file name and the seed, and returns the
    // file's bytes. Binary mode keeps the comparison exact.
    const auto make = [&](const std::string& name, const std::string& seed) {
        const auto out = folder / name;
        const auto run = RunHost({"make-project", out.string(), "--items", "500", "--containers",
                                  "20", "--depth", "3", "--seed", seed});
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        std::ifstream in(out, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto first = make("a.kinemoproj", "7");
    // The two runs write to different names, so equality also shows that the output name does not
    // leak into the content.
    EXPECT_EQ(first, make("b.kinemoproj", "7"));
    // Without this, a generator that ignored its seed would pass the check above.
    EXPECT_NE(first, make("c.kinemoproj", "8"));
    const auto list = moxcore::proplist::ReadPropList(first);
    EXPECT_EQ(list.GetUInt32("TesselProject"), 1u);
    EXPECT_NE(list.GetList("root"), nullptr);
}

TEST(HostClip, ImportsFromStandardInputAndClosesEverything) {
    // A path that no server opens: the default server fails, one alert, nothing imported.
    const std::string clip =
        "<Clip><Source><ProjectPath>nowhere.txt</ProjectPath>"
        "<ID>00000000-0000-0000-0000-000000000001</ID></Source></Clip>";
    const auto run = RunHost({"clip", "-"}, clip);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(run.Events("import").empty());
    const auto alert = run.Single("alert");
    EXPECT_EQ(alert["title"], "Tessel Error");
    EXPECT_EQ(alert["message"], "An Orvane Tessel error occurred.");
    // The value tells whether the clip data could be taken in, not whether a project was imported:
    // it is true here beside an alert and no import, and false for the malformed text in
    // MalformedClipDataGivesFalse.
    EXPECT_EQ(run.Single("result")["value"], true);
    ExpectExitLine(run, 0);
}  // namespace

TEST(HostClip, ImportsTheSamplesOneProjectAtATimeInPathOrder) {
    const auto trailer = (Samples() / "Trailer.kinemoproj").string();
    const auto edit = (Samples() / "Edit.vireoproj").string();
    // The clip names Trailer, Edit, Trailer. Both paths share the Samples folder, so path order
    // puts "Edit" before "Trailer", the reverse of their first appearance. The Edit source also
    // has its ID ahead of its path, and the last ID starts with a capital A, to show that neither
    // matters.
    const std::string clip = "<Clip><Source><ProjectPath>" + trailer +
                             "</ProjectPath><ID>a1000000-0000-4000-8000-000000000007</ID></Source>"
                             "<Source><ID>b2000000-0000-4000-8000-000000000005</ID><ProjectPath>" +
                             edit +
                             "</ProjectPath></Source>"
                             "<Source><ProjectPath>" +
                             trailer +
                             "</ProjectPath><ID>A1000000-0000-4000-8000-000000000002</ID></Source>"
                             "</Clip>";
    const auto run = RunHost({"clip", "-"}, clip);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    const auto imports = run.Events("import");
    // Three sources give two imports, because the two Trailer sources are gathered into one. The
    // check is fatal since both elements are indexed below.
    ASSERT_EQ(imports.size(), 2u) << run.stdoutText;
    EXPECT_EQ(imports[0]["server"], "Vireo");
    EXPECT_EQ(imports[0]["project"], edit);
    // The escapes stay as they are in the raw string and are decoded by the JSON parser, so the
    // comparison does not depend on this source file's encoding.
    EXPECT_EQ(imports[0]["sources"],
              nlohmann::json::parse(R"([{"id":"b2000000-0000-4000-8000-000000000005",)"
                                    R"("name":"\u00c9pilogue \u2014 Final"}])"));
    EXPECT_EQ(imports[1]["server"], "Kinemo");
    EXPECT_EQ(imports[1]["project"], trailer);
    // Within a project the sources keep the clip's order, 7 before 2, and the ID given with a
    // capital A comes back in lower case.
    EXPECT_EQ(imports[1]["sources"],
              nlohmann::json::parse(R"([{"id":"a1000000-0000-4000-8000-000000000007",)"
                                    R"("name":"Spark Burst"},)"
                                    R"({"id":"a1000000-0000-4000-8000-000000000002",)"
                                    R"("name":"Title Card"}])"));
    EXPECT_TRUE(run.Events("alert").empty());
    EXPECT_EQ(run.Single("result")["value"], true);
    ExpectExitLine(run, 0);
}

// Each failing project gets the same alert; the cause on stderr tells them apart.
TEST(HostClip, EachAlertsCauseIsOnStderr) {
    ScratchFolder folder;
    const auto notes = folder.Write("notes.kinemoproj", "not a project");
    // Only a path is built here; nothing is created, so this project fails because its file is
    // absent, while notes.kinemoproj exists but has unusable content.
    const auto missing = folder / "missing.kinemoproj";
    const std::string clip = "<Clip><Source><ProjectPath>" + missing.string() +
                             "</ProjectPath><ID>a1000000-0000-4000-8000-000000000002</ID>"
                             "</Source><Source><ProjectPath>" +
                             notes.string() +
                             "</ProjectPath><ID>a1000000-0000-4000-8000-000000000002</ID>"
                             "</Source></Clip>";
    const auto run = RunHost({"clip", "-"}, clip);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Events("alert").size(), 2u);
    // Matching the code together with the path ties each cause to its own project: 0x80042302 to
    // the absent file, 0x80042303 to the unusable one.
    EXPECT_NE(run.stderrText.find("tesselui: clip data import of a project failed (error "
                                  "0x80042302, file " +
                                  missing.string() + ")"),
              std::string::npos)
        << run.stderrText;
    EXPECT_NE(run.stderrText.find("tesselui: clip data import of a project failed (error "
                                  "0x80042303, file " +
                                  notes.string() + ")"),
              std::string::npos)
        << run.stderrText;
}

TEST(HostClip, MalformedClipDataGivesFalse) {
    const auto run = RunHost({"clip"}, "<Clip><Source>");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Single("result")["value"], false);
    ExpectExitLine(run, 0);
}

TEST(HostClip, MissingFileFails) {
    const auto run = RunHost({"clip", "/nonexistent/clip.xml"});
    // Input that cannot be opened fails the command itself, with code 1 and no result event,
    // whereas malformed input is a result of false with code 0.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.Events("result").empty());
}

TEST(HostSettings, CorruptSettingsAreKeptAndReplaced) {
    ScratchFolder folder;
    const auto settings = folder / "settings.plist";
    { std::ofstream(settings) << "<prop.map version='4'><prop.list><prop.pair>"; }
    const auto run = RunHost({"--settings", settings.string(), "dnd-type"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.stderrText.find("warning"), std::string::npos);
    // Fatal, since the content check below needs the file that was set aside.
    ASSERT_TRUE(std::filesystem::exists(folder / "settings.plist.corrupt"));
    std::ifstream kept(folder / "settings.plist.corrupt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}),
              "<prop.map version='4'><prop.list><prop.pair>");
    // The original path must hold a readable property list again, so the host has to write a fresh
    // file after moving the corrupt one away.
    EXPECT_NO_THROW(moxcore::proplist::ReadPropListFile(
        moxcore::filesupport::File(std::filesystem::path(settings))));
}

}  // namespace
