// The sample projects, walked through the handles, and their storage form.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "TesselTestSupport.h"
#include "moxcore/proplist/PropListXML.h"
#include "tessel/BuiltInServers.h"
#include "tessel/Container.h"
#include "tessel/Item.h"

namespace {

using tesseltest::SampleFile;
using tesseltest::WalkProject;

struct SampleCase {
    std::string file;
    std::size_t server;  // 0 Kinemo, 1 Vireo
    // One line for each item: depth, type, name, guid. In the first sample, "3 0 Spark Burst" is a
    // source at depth 3, inside Particles, which is inside Effects. The items of a container come
    // before its next sibling.
    std::vector<std::string> items;
};

const std::vector<SampleCase>& Samples() {
    // Type 7 has to come through the walk unchanged. The last two samples both walk to nothing,
    // though one has an empty top container and the other has none; the last test of this group
    // tells them apart.
    static const std::vector<SampleCase> samples = {
        {"Trailer.kinemoproj",
         0,
         {
             "1 1 Main Titles a1000000-0000-4000-8000-000000000001",
             "2 0 Title Card a1000000-0000-4000-8000-000000000002",
             "2 0 Credits Roll a1000000-0000-4000-8000-000000000003",
             "1 0 Opening Shot a1000000-0000-4000-8000-000000000004",
             "1 1 Effects a1000000-0000-4000-8000-000000000005",
             "2 1 Particles a1000000-0000-4000-8000-000000000006",
             "3 0 Spark Burst a1000000-0000-4000-8000-000000000007",
             "2 0 Lens Flare a1000000-0000-4000-8000-000000000008",
             "1 0 Final Logo a1000000-0000-4000-8000-000000000009",
         }},
        {"Edit.vireoproj",
         1,
         {
             "1 0 Rough Cut b2000000-0000-4000-8000-000000000001",
             "1 1 Reels b2000000-0000-4000-8000-000000000002",
             "2 0 Reel 1 b2000000-0000-4000-8000-000000000003",
             "2 0 Reel 2 b2000000-0000-4000-8000-000000000004",
             "1 0 \xC3\x89pilogue \xE2\x80\x94 Final b2000000-0000-4000-8000-000000000005",
         }},
        {"Odd.kinemoproj",
         0,
         {
             "1 0 Intro c3000000-0000-4000-8000-000000000001",
             "1 7 Mystery c3000000-0000-4000-8000-000000000002",
             "1 0 Outro c3000000-0000-4000-8000-000000000003",
         }},
        {"Empty.vireoproj", 1, {}},
        {"NoRoot.kinemoproj", 0, {}},
    };
    return samples;
}

TEST(SamplesTest, WalkingGivesTheItemsInFileOrder) {
    for (const SampleCase& sample : Samples()) {
        // Each sample gets new servers, so a project left open by an earlier one cannot disturb
        // the count checked after closing.
        const auto servers = tessel::GetBuiltInServers();
        const tessel::Server& server = servers[sample.server];
        tessel::Project project = server.OpenProject(SampleFile(sample.file));
        EXPECT_EQ(WalkProject(project), sample.items) << sample.file;
        server.CloseProject(project);
        EXPECT_EQ(server.GetOpenProjectCount(), 0u) << sample.file;
    }
}

TEST(SamplesTest, AreInTheStorageFormTheCoreLibraryWrites) {
    // Written out and not taken from Samples(), because the servers file has to keep to the same
    // form.
    for (const std::string name : {"Trailer.kinemoproj", "Edit.vireoproj", "Odd.kinemoproj",
                                   "Empty.vireoproj", "NoRoot.kinemoproj", "servers.plist"}) {
        const auto file = SampleFile(name);
        const std::string bytes = tesseltest::ReadBytes(file.GetFSPath());
        ASSERT_FALSE(bytes.empty()) << name;
        // Reading a sample and writing it again must give the same bytes. An edit by hand that
        // changes only spacing or line ends therefore fails here, even though the walk above would
        // still pass.
        EXPECT_EQ(moxcore::proplist::WritePropList(moxcore::proplist::ReadPropListFile(file)),
                  bytes)
            << name;
    }
}

TEST(SamplesTest, TopContainerIsLinkedUnlessTheProjectHasNoRoot) {
    const auto servers = tessel::GetBuiltInServers();
    for (const auto& [name, server, hasTop] :
         std::vector<std::tuple<std::string, std::size_t, bool>>{{"Empty.vireoproj", 1, true},
                                                                 {"NoRoot.kinemoproj", 0, false}}) {
        tessel::Project project = servers[server].OpenProject(SampleFile(name));
        tessel::Item root = project.GetRootItem();
        // The root item is linked and is a container in both samples, so the item alone does not
        // show whether the project has a top container. The Container made from it does.
        EXPECT_TRUE(root.IsLinked()) << name;
        EXPECT_EQ(root.GetType(), tessel::kItemTypeContainer) << name;
        tessel::Container top(root);
        EXPECT_EQ(top.IsLinked(), hasTop) << name;
        if (hasTop) {
            // The first item of an empty container is an unlinked item, not an error. It is asked
            // for only where the container itself is linked.
            EXPECT_FALSE(top.GetFirstItem().IsLinked()) << name;
        }
        servers[server].CloseProject(project);
    }
}

}  // namespace
