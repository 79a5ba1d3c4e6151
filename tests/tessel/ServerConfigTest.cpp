// Servers files and the servers made from them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TesselTestSupport.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/Error.h"
#include "tessel/ErrorCodes.h"
#include "tessel/LinkError.h"
#include "tessel/ServerConfig.h"

namespace {

using moxcore::proplist::PropList;
using moxcore::utility::Error;
using tessel::ServerConfig;

// These must equal what the sample servers file holds, which the first test checks. They are also
// the sound starting point that the bad files are broken from, and several cases there name their
// keys and positions.
const std::vector<ServerConfig> kBuiltIns = {
    {u"Kinemo", u"Composition", {u".kinemoproj"}, ""},
    {u"Vireo", u"Sequence", {u".vireoproj"}, ""},
};

PropList ServersFile(const std::vector<ServerConfig>& configs) {
    PropList top;
    top.SetUInt32("TesselServers", 1);
    // SetList gives a reference to the list inside top, so what is set through it, here and for
    // each entry below, ends up in the returned list without being stored again.
    PropList& servers = top.SetList("servers");
    servers.SetUInt32("count", static_cast<std::uint32_t>(configs.size()));
    for (std::size_t i = 0; i < configs.size(); ++i) {
        PropList& entry = servers.SetList("server-" + std::to_string(i));
        entry.SetUString("name", configs[i].name);
        entry.SetUString("kind", configs[i].kind);
        entry.SetUStringArray("extensions", configs[i].extensions);
        // The key is left out when there is no socket, so a config without one must come back from
        // the reader with an empty socket for the round trip to hold.
        if (!configs[i].socket.empty()) {
            entry.SetString("socket", configs[i].socket);
        }
    }
    return top;
}

PropList& Entry(PropList& top, int index) {
    // Both lookups are dereferenced unchecked, so the servers map and the entry must exist. The
    // reference points into top and is of no use once that entry is removed.
    return *top.GetMutableList("servers")->GetMutableList("server-" + std::to_string(index));
}

TEST(ServerConfigTest, ReadsTheSampleServersFile) {
    EXPECT_EQ(tessel::ReadServerConfig(tesseltest::SampleFile("servers.plist")), kBuiltIns);
}

TEST(ServerConfigTest, KeepsOrderExtensionsAndSocket) {
    tesseltest::TempDir dir;
    // Covers a second extension, a socket, and a server with no extensions at all, which is
    // allowed even though a missing extensions key is not.
    const std::vector<ServerConfig> configs = {
        {u"Vireo", u"Sequence", {u".vireoproj", u".vireo"}, ""},
        {u"Remote Kinemo", u"Composition", {u".kinemoproj"}, "/run/kinemo.sock"},
        {u"Nothing", u"Thing", {}, ""},
    };
    const auto file = dir.Write("servers.plist", WritePropList(ServersFile(configs)));
    EXPECT_EQ(tessel::ReadServerConfig(file), configs);
}

TEST(ServerConfigTest, MakeServersGivesEmbeddedServersInOrder) {
    const auto servers = tessel::MakeServers(kBuiltIns);
    ASSERT_EQ(servers.size(), 2u);
    for (std::size_t i = 0; i < servers.size(); ++i) {
        EXPECT_EQ(servers[i].GetServerName(), kBuiltIns[i].name);
        EXPECT_EQ(servers[i].GetSourceKind(), kBuiltIns[i].kind);
        EXPECT_EQ(servers[i].GetProjectExtensions(), kBuiltIns[i].extensions);
        EXPECT_EQ(servers[i].GetOpenProjectCount(), 0u);
    }
    // No configs give no servers, not the built-in ones.
    EXPECT_TRUE(tessel::MakeServers({}).empty());
}

TEST(ServerConfigTest, MakeServersBindsSocketConfigsToTheirDaemon) {
    tesseltest::TempDir dir;
    auto configs = kBuiltIns;
    // A path in this test's own directory, where nothing listens. Only the second config gets a
    // socket, so the first server must still answer by itself.
    configs[1].socket = (dir.Path() / "nobody-listens.sock").string();
    const auto servers = tessel::MakeServers(configs);
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].GetServerName(), kBuiltIns[0].name);
    // The second asks the daemon, and none listens there.
    try {
        // Making the servers has already succeeded without a daemon; the failure comes with the
        // first question asked. An answer without a throw is reported by the next line.
        servers[1].GetServerName();
        ADD_FAILURE() << "a socket server answered without a daemon";
    } catch (const tessel::LinkError& error) {
        EXPECT_EQ(error.errorCode, tessel::errors::kServerUnavailable);
    }
}

struct BadConfigCase {
    std::string name;
    // A function, so the bytes of a case are made when its turn comes in the loop and not while
    // the table is built.
    std::function<std::string()> bytes;
    // Text that the error message must contain, such as the key at fault, so that a file refused
    // for some other reason does not pass.
    std::string inMessage;
};

std::function<std::string()> Broken(const std::function<void(PropList&)>& breakIt) {
    // Captures a copy of breakIt, because the lambda passed in is a temporary that is gone by the
    // time the bytes are made. Each call starts from a sound file, so the break is its one fault.
    return [breakIt] {
        PropList top = ServersFile(kBuiltIns);
        breakIt(top);
        return WritePropList(top);
    };
}

TEST(ServerConfigTest, BadFilesThrowAClearError) {
    const std::vector<BadConfigCase> cases = {
        {"not XML", [] { return std::string("servers: Kinemo"); }, ""},
        {"wrong top key", Broken([](PropList& top) {
             top.Remove("TesselServers");
             top.SetUInt32("Servers", 1);
         }),
         "TesselServers"},
        {"version 2", Broken([](PropList& top) { top.SetUInt32("TesselServers", 2); }),
         "TesselServers"},
        {"version signed", Broken([](PropList& top) { top.SetInt32("TesselServers", 1); }),
         "TesselServers"},
        {"servers missing", Broken([](PropList& top) { top.Remove("servers"); }), "\"servers\""},
        {"servers not a map", Broken([](PropList& top) { top.SetUString("servers", u"x"); }),
         "\"servers\""},
        {"count missing",
         Broken([](PropList& top) { top.GetMutableList("servers")->Remove("count"); }), "count"},
        {"count too high",
         Broken([](PropList& top) { top.GetMutableList("servers")->SetUInt32("count", 3); }),
         "\"count\" 3"},
        {"huge count", Broken([](PropList& top) {
             // The largest 32-bit count, with two servers in the file. The message has to quote it
             // as the unsigned 4294967295.
             top.GetMutableList("servers")->SetUInt32("count", 0xFFFFFFFFu);
         }),
         "4294967295"},
        {"missing server", Broken([](PropList& top) {
             // Copied before the removal, since Entry gives a reference into the map. The file
             // still holds two entries under a count of 2, but as server-0 and server-7, so the
             // error has to name the missing server-1 instead of a wrong total.
             PropList moved = Entry(top, 1);
             top.GetMutableList("servers")->Remove("server-1");
             top.GetMutableList("servers")->SetList("server-7", moved);
         }),
         "server-1"},
        {"name missing", Broken([](PropList& top) { Entry(top, 0).Remove("name"); }),
         "server-0: \"name\""},
        {"name empty", Broken([](PropList& top) { Entry(top, 0).SetUString("name", u""); }),
         "empty"},
        {"name 8-bit", Broken([](PropList& top) { Entry(top, 1).SetString("name", "Vireo"); }),
         "server-1: \"name\""},
        {"kind missing", Broken([](PropList& top) { Entry(top, 1).Remove("kind"); }), "\"kind\""},
        {"extensions missing", Broken([](PropList& top) { Entry(top, 0).Remove("extensions"); }),
         "\"extensions\""},
        {"extensions a ustring",
         Broken([](PropList& top) { Entry(top, 0).SetUString("extensions", u".kinemoproj"); }),
         "\"extensions\""},
        {"extension without a dot",
         Broken([](PropList& top) { Entry(top, 0).SetUStringArray("extensions", {u"kinemo"}); }),
         "\"kinemo\""},
        {"extension a dot alone",
         Broken([](PropList& top) { Entry(top, 0).SetUStringArray("extensions", {u"."}); }), "dot"},
        {"socket a ustring",
         Broken([](PropList& top) { Entry(top, 0).SetUString("socket", u"/run/k.sock"); }),
         "\"socket\""},
        {"name twice", Broken([](PropList& top) { Entry(top, 1).SetUString("name", u"Kinemo"); }),
         "twice"},
    };
    tesseltest::TempDir dir;
    int index = 0;
    for (const BadConfigCase& c : cases) {
        // Every case writes a file of its own, servers-0.plist and so on, so the path looked for
        // in the message belongs to this case.
        const auto file = dir.Write("servers-" + std::to_string(index++) + ".plist", c.bytes());
        try {
            tessel::ReadServerConfig(file);
            // Reached only when the bad file was read without a throw. An exception of a type
            // other than Error is not caught below and fails the test as well.
            ADD_FAILURE() << c.name << ": read";
        } catch (const Error& error) {
            const std::string message = error.what();
            // Whatever the fault, the message must name the file, so that a user with several can
            // find the right one.
            EXPECT_NE(message.find(file.GetFSPath().string()), std::string::npos)
                << c.name << ": " << message;
            EXPECT_NE(message.find(c.inMessage), std::string::npos) << c.name << ": " << message;
        }
    }
}

TEST(ServerConfigTest, AMissingFileThrowsError) {
    tesseltest::TempDir dir;
    // A file that cannot be opened gives the same error type as one with bad content, so callers
    // can handle both in one place.
    EXPECT_THROW(tessel::ReadServerConfig(moxcore::filesupport::File(dir.Path() / "missing.plist")),
                 Error);
}

}  // namespace
