// The embedded server through the handles: opening, closing, lookups, the open count and
// reopening a file that is open already.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TesselTestSupport.h"
#include "moxcore/proplist/PropList.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/Guid.h"
#include "moxcore/utility/UnicodeString.h"
#include "tessel/BuiltInServers.h"
#include "tessel/Container.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Item.h"
#include "tessel/LinkError.h"

namespace {

using namespace tessel;
using moxcore::utility::Guid;
using tesseltest::SampleFile;

// Turns the outcome of a call into a number that can be compared: the code of the LinkError, or 0
// when nothing was thrown. Other exceptions pass through and fail the test. The lambdas drop the
// call's result, so this suits calls whose error alone matters.
std::int32_t CodeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const LinkError& error) {
        return error.errorCode;
    }
    return 0;
}

// GoogleTest builds a new fixture for each test, so a test starts with its own server and an open
// count of 0. Projects opened in one test cannot be seen in another.
class EmbeddedServerTest : public ::testing::Test {
protected:
    Server kinemo = MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"});
    moxcore::filesupport::File trailer = SampleFile("Trailer.kinemoproj");
};

TEST_F(EmbeddedServerTest, DescribesItself) {
    EXPECT_EQ(kinemo.GetServerName(), u"Kinemo");
    EXPECT_EQ(kinemo.GetSourceKind(), u"Composition");
    EXPECT_EQ(kinemo.GetProjectExtensions(), std::vector<std::u16string>{u".kinemoproj"});
}

TEST(BuiltInServersTest, AreKinemoAndVireoAndFreshEachTime) {
    // The order is part of what is checked: Kinemo at index 0 and Vireo at index 1. The size is
    // asserted first because the lines below index into the list.
    const auto servers = GetBuiltInServers();
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].GetServerName(), u"Kinemo");
    EXPECT_EQ(servers[0].GetSourceKind(), u"Composition");
    EXPECT_EQ(servers[0].GetProjectExtensions(), std::vector<std::u16string>{u".kinemoproj"});
    EXPECT_EQ(servers[1].GetServerName(), u"Vireo");
    EXPECT_EQ(servers[1].GetSourceKind(), u"Sequence");
    EXPECT_EQ(servers[1].GetProjectExtensions(), std::vector<std::u16string>{u".vireoproj"});

    Project project = servers[0].OpenProject(SampleFile("Trailer.kinemoproj"));
    // Asked for while a project is open on the first list. The new servers must share no state
    // with the old ones, so the count is 0 here and stays 1 there.
    const auto others = GetBuiltInServers();
    EXPECT_FALSE(others[0] == servers[0]);
    EXPECT_EQ(others[0].GetOpenProjectCount(), 0u);
    EXPECT_EQ(servers[0].GetOpenProjectCount(), 1u);
    servers[0].CloseProject(project);
}

TEST_F(EmbeddedServerTest, OpenCountFollowsOpensClosesAndFailures) {
    tesseltest::TempDir dir;
    const auto bad = dir.Write("Bad.kinemoproj", "not xml");
    const auto missing = moxcore::filesupport::File(dir.Path() / "Missing.kinemoproj");

    Project first = kinemo.OpenProject(trailer);
    Project second = kinemo.OpenProject(trailer);
    EXPECT_NE(first.GetId(), second.GetId()) << "each open is a project of its own";
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 2u);

    // One file exists but cannot be parsed, the other is not there at all. The codes differ, and
    // neither failure may add to the count of 2.
    EXPECT_EQ(CodeOf([&] { kinemo.OpenProject(bad); }), errors::kNotAProjectFile);
    EXPECT_EQ(CodeOf([&] { kinemo.OpenProject(missing); }), errors::kFileNotFound);
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 2u);

    kinemo.CloseProject(first);
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 1u);
    EXPECT_TRUE(first.IsLinked()) << "the handle stays linked until its UnLink";
    // A second close of the same project must be refused without touching the count. Were it to
    // count down again, the result would be 0 while `second` is still open.
    EXPECT_EQ(CodeOf([&] { kinemo.CloseProject(first); }), errors::kProjectNotOpen);
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 1u);
    EXPECT_EQ(second.GetFile(), trailer) << "closing one leaves the other open";

    kinemo.CloseProject(second);
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 0u);
}

TEST_F(EmbeddedServerTest, CallsOnAClosedProjectThrowProjectNotOpen) {
    Project project = kinemo.OpenProject(trailer);
    // These handles are fetched while the project is open, so the calls after the close fail
    // because of the project and not because a handle is unlinked.
    Item root = project.GetRootItem();
    Container top(root);
    Item first = top.GetFirstItem();
    kinemo.CloseProject(project);

    EXPECT_EQ(CodeOf([&] { project.GetFile(); }), errors::kProjectNotOpen);
    EXPECT_EQ(CodeOf([&] { project.GetRootItem(); }), errors::kProjectNotOpen);
    EXPECT_EQ(CodeOf([&] { project.GetSource(first.GetGuid()); }), errors::kProjectNotOpen);
    // GetFirstItem asks the server for the list anew, so it notices the close. The failure must
    // leave the list from the earlier call in place, since the next check still walks it.
    EXPECT_EQ(CodeOf([&] { top.GetFirstItem(); }), errors::kProjectNotOpen);
    // A list already fetched stays readable: it is the caller's copy.
    EXPECT_EQ(top.GetNextItem(first).GetName(), u"Opening Shot");
}

TEST_F(EmbeddedServerTest, ClosingOnAnotherServerLeavesBothProjectsOpen) {
    const Server other = MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"});
    Project mine = kinemo.OpenProject(trailer);
    Project theirs = other.OpenProject(trailer);
    // Equal ids are what gives the test its force, hence the assert. With different ids, the
    // refusal below could come from an unknown id alone.
    ASSERT_EQ(mine.GetId(), theirs.GetId()) << "ids are per server, so they can collide";

    // `other` has an open project under this very id, so going by the id alone would close
    // `theirs`. The project's own server has to be compared as well.
    EXPECT_EQ(CodeOf([&] { other.CloseProject(mine); }), errors::kProjectNotOpen);
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 1u);
    EXPECT_EQ(other.GetOpenProjectCount(), 1u);
    kinemo.CloseProject(mine);
    other.CloseProject(theirs);
}

TEST_F(EmbeddedServerTest, GetSourceFindsSourcesAnywhereByGuid) {
    Project project = kinemo.OpenProject(trailer);
    const struct {
        std::string guid;
        std::u16string name;
    } found[] = {
        {"a1000000-0000-4000-8000-000000000007", u"Spark Burst"},  // three levels down
        {"a1000000-0000-4000-8000-000000000004", u"Opening Shot"},
        {"{A1000000-0000-4000-8000-000000000009}", u"Final Logo"},
    };
    // The third guid is written in braces and upper case. It must match all the same, so the
    // comparison is on the parsed Guid and not on its text. The first one shows that the search
    // goes down into nested containers.
    for (const auto& c : found) {
        Source source = project.GetSource(Guid(c.guid));
        ASSERT_TRUE(source.IsLinked()) << c.guid;
        Item item(source);
        EXPECT_EQ(item.GetName(), c.name) << c.guid;
        EXPECT_EQ(item.GetGuid(), Guid(c.guid));
        EXPECT_EQ(item.GetType(), kItemTypeSource);
    }
    for (const std::string missing :
         {"a1000000-0000-4000-8000-000000000099", "00000000-0000-0000-0000-000000000000",
          "a1000000-0000-4000-8000-000000000006" /* a container, not a source */}) {
        // The last guid does belong to an item in the project, but to a container. It gets the
        // same code as a guid found nowhere.
        EXPECT_EQ(CodeOf([&] { project.GetSource(Guid(missing)); }), errors::kSourceNotFound)
            << missing;
    }
    kinemo.CloseProject(project);
}

// Eleven top items, so that in the file (keys in text order) "child-10" comes before "child-2":
// both hold the same guid, child-2 inside a bin. The first in child-index order, depth first,
// is the bin's, whatever the file's order; and lookups made at once from several threads on a
// project nobody looked in yet agree.
TEST_F(EmbeddedServerTest, GetSourceFindsTheFirstOfEqualGuidsInChildOrderFromEveryThread) {
    const std::string twin = "b2000000-0000-4000-8000-000000000001";
    moxcore::proplist::PropList top;
    top.SetUInt32("TesselProject", 1);
    moxcore::proplist::PropList& root = top.SetList("root");
    root.SetInt32("type", 1);
    moxcore::proplist::PropList& children = root.SetList("children");
    children.SetUInt32("count", 11);
    // Adds one entry and returns a reference to it inside `list`, so that the bin can be given
    // children after it is made.
    const auto item = [&](moxcore::proplist::PropList& list, int index, int type,
                          const std::u16string& name,
                          const std::string& guid) -> moxcore::proplist::PropList& {
        moxcore::proplist::PropList& entry = list.SetList("child-" + std::to_string(index));
        entry.SetInt32("type", type);
        entry.SetUString("name", name);
        entry.SetString("guid", guid);
        return entry;
    };
    for (int i = 0; i < 11; ++i) {
        if (i == 2) {
            moxcore::proplist::PropList& bin = item(children, i, kItemTypeContainer, u"Bin",
                                                    "b2000000-0000-4000-8000-0000000000b1");
            moxcore::proplist::PropList& inside = bin.SetList("children");
            inside.SetUInt32("count", 1);
            item(inside, 0, kItemTypeSource, u"In the bin", twin);
        } else {
            char guid[40];
            // The last digits are the index, so i = 9 gives the guid ending in 0109 that is looked
            // up at the end. The text is 36 characters plus the terminator and fits the 40 bytes.
            std::snprintf(guid, sizeof guid, "b2000000-0000-4000-8000-0000000001%02d", i);
            // For i = 10 the formatted guid is dropped in favour of the twin. That item is named
            // "Top" and the one in the bin "In the bin", so the name tells which of the two was
            // found.
            item(children, i, kItemTypeSource, u"Top", i == 10 ? twin : std::string(guid));
        }
    }
    tesseltest::TempDir dir;
    const moxcore::filesupport::File file(dir.Path() / "Twins.kinemoproj");
    moxcore::proplist::WritePropListFile(top, file);

    Project project = kinemo.OpenProject(file);
    // Sized before the threads start and not resized afterwards. Each thread writes to its own
    // element through a reference, which growing the vector would leave dangling.
    std::vector<std::u16string> names(4);
    std::vector<std::thread> lookups;
    for (std::u16string& name : names) {
        lookups.emplace_back([&project, &name, &twin] {
            // Nothing has called GetSource on this project before, so the four threads may all be
            // the first to search it. An exception here would not reach the test: leaving a
            // thread's function, it ends the program.
            Source source = project.GetSource(Guid(twin));
            name = Item(source).GetName();
        });
    }
    for (std::thread& lookup : lookups) {
        // All threads must be joined before `names` is read; until then the strings may still be
        // being written, and `project` is in use by reference.
        lookup.join();
    }
    EXPECT_EQ(names, std::vector<std::u16string>(4, u"In the bin"));
    Source other = project.GetSource(Guid("b2000000-0000-4000-8000-000000000109"));
    EXPECT_EQ(Item(other).GetName(), u"Top");
    kinemo.CloseProject(project);
}

TEST_F(EmbeddedServerTest, GetSourceSkipsItemsOfOtherTypes) {
    Project project = kinemo.OpenProject(SampleFile("Odd.kinemoproj"));
    EXPECT_EQ(CodeOf([&] { project.GetSource(Guid("c3000000-0000-4000-8000-000000000002")); }),
              errors::kSourceNotFound);
    kinemo.CloseProject(project);
}

TEST_F(EmbeddedServerTest, ContainersWalkAnewAndCopiesShareTheContainer) {
    Project project = kinemo.OpenProject(trailer);
    const auto walked = tesseltest::WalkProject(project);
    // The two walks ask the same project, so they must give the same result; nothing may be used
    // up by walking.
    EXPECT_EQ(tesseltest::WalkProject(project), walked) << "each GetFirstItem asks again";

    Item root = project.GetRootItem();
    Container top(root);
    Container copy = top;
    // The list is fetched through the copy, yet `top`, which has not called GetFirstItem itself,
    // can go on from that item. The copies therefore share the fetched list and not just the
    // container's id.
    Item fromCopy = copy.GetFirstItem();
    EXPECT_EQ(top.GetNextItem(fromCopy).GetName(), u"Opening Shot");

    Item source = top.GetNextItem(fromCopy);
    // Making a Container from an item of the wrong type does not throw. It gives an unlinked
    // handle, so callers have to test IsLinked.
    EXPECT_FALSE(Container(source).IsLinked()) << "a source is not a container";

    Item last = source;
    // The end of the list is reported as an unlinked item, which stops the loop and leaves `last`
    // on the final linked one.
    for (Item next = top.GetNextItem(last); next.IsLinked(); next = top.GetNextItem(next)) {
        last = next;
    }
    EXPECT_EQ(last.GetName(), u"Final Logo");
    const Item end = top.GetNextItem(last);
    EXPECT_FALSE(end.IsLinked());
    // Reaching the end is no error, but asking for what follows the end is. The unlinked item must
    // not be taken as a request to start over.
    EXPECT_EQ(CodeOf([&] { top.GetNextItem(end); }), errors::kNotLinked);
    EXPECT_EQ(CodeOf([&] { end.GetName(); }), errors::kNotLinked);
    kinemo.CloseProject(project);
}

TEST_F(EmbeddedServerTest, GetNextItemRefusesAnItemOfAnotherProject) {
    // Both projects come from the same file, so the item from `b` matches one in `a` by name and
    // guid. What sets it apart is the project it belongs to.
    Project a = kinemo.OpenProject(trailer);
    Project b = kinemo.OpenProject(trailer);
    Item rootA = a.GetRootItem();
    Item rootB = b.GetRootItem();
    Container topA(rootA);
    Container topB(rootB);
    const Item itemOfB = topB.GetFirstItem();
    EXPECT_EQ(CodeOf([&] { topA.GetNextItem(itemOfB); }), errors::kNotLinked);
    kinemo.CloseProject(a);
    kinemo.CloseProject(b);
}

TEST_F(EmbeddedServerTest, TheBackendRefusesUnknownProjectsAndContainers) {
    // Talks to the backend directly, with raw ids in place of handles, to reach arguments that the
    // handles would not produce.
    EmbeddedServer server(u"Kinemo", u"Composition", {u".kinemoproj"});
    EXPECT_EQ(CodeOf([&] { server.CloseProject(42); }), errors::kProjectNotOpen);
    EXPECT_EQ(CodeOf([&] { server.GetRootItem(42); }), errors::kProjectNotOpen);
    const ProjectId id = server.OpenProject(trailer);
    // A project that is open but a container id that is not valid gives kNotLinked, while an
    // unknown project gives kProjectNotOpen. The marker for "no container" and a number out of
    // range are treated alike.
    EXPECT_EQ(CodeOf([&] { server.GetContainerItems(id, kNoContainer); }), errors::kNotLinked);
    EXPECT_EQ(CodeOf([&] { server.GetContainerItems(id, 1000); }), errors::kNotLinked);
    const ItemRecord root = server.GetRootItem(id);
    EXPECT_EQ(server.GetContainerItems(id, root.children)->size(), 4u);
    // The lists are shared, not copied per call.
    EXPECT_EQ(server.GetContainerItems(id, root.children),
              server.GetContainerItems(id, root.children));
    server.CloseProject(id);
}

}  // namespace

// Reopening a file that is open already: each open is a project of its own, counted and closed
// on its own, but an unchanged file shares the table read the first time.
class SharedOpenTest : public EmbeddedServerTest {
protected:
    // The sample's bytes with its first source renamed to `name`.
    static std::string TrailerNaming(const std::string& name) {
        std::string bytes = tesseltest::ReadBytes(SampleFile("Trailer.kinemoproj").GetFSPath());
        // If the sample no longer held this name, find would return npos and replace would throw
        // std::out_of_range, so a test cannot go on with an unchanged file by mistake. A new name
        // of 12 characters keeps the file's size.
        const std::size_t at = bytes.find("Opening Shot");
        bytes.replace(at, std::strlen("Opening Shot"), name);
        return bytes;
    }
    // Waits until the file's last change is old enough for its times to tell a later one.
    static void WaitUntilSettled(const moxcore::filesupport::File& file) {
        struct stat status {};
        for (;;) {
            // A failed assert in a helper returns from the helper alone; the calling test records
            // the failure and carries on.
            ASSERT_EQ(::stat(file.GetFSPath().c_str(), &status), 0);
            // Uses the change time, not the modification time. Setting the modification time by
            // hand also moves the change time to the present, so this wait works even when a test
            // has put the former an hour ahead or back.
            const auto changed = std::chrono::system_clock::time_point(
                std::chrono::duration_cast<std::chrono::system_clock::duration>(
                    std::chrono::seconds(status.st_ctim.tv_sec) +
                    std::chrono::nanoseconds(status.st_ctim.tv_nsec)));
            // Polls every 10 ms until the change is more than 50 ms old. A file written 20 ms ago
            // is therefore looked at a few more times before this returns.
            if (std::chrono::system_clock::now() - changed > std::chrono::milliseconds(50)) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Goes to the backend because it hands out the shared pointer itself. Comparing two of these
    // pointers tells whether two projects use one table; equal contents read twice would compare
    // unequal.
    static std::shared_ptr<const ItemList> TopItems(const Project& project) {
        ServerBackend& backend = *project.GetBackend();
        return backend.GetContainerItems(project.GetId(),
                                         backend.GetRootItem(project.GetId()).children);
    }
    static std::u16string FirstSourceName(const Project& project) {
        // Index 1, because the item at index 0 of the sample is not the renamed source. at()
        // throws if the list is shorter.
        return TopItems(project)->at(1).name;
    }

    tesseltest::TempDir dir;
};

TEST_F(SharedOpenTest, AnUnchangedFileIsSharedAndEachHandleClosesOnItsOwn) {
    const auto file = dir.Write("Trailer.kinemoproj", TrailerNaming("Opening Shot"));
    // Without this wait the file could count as changed just now, and the second open might read
    // it again instead of sharing.
    WaitUntilSettled(file);
    Project first = kinemo.OpenProject(file);
    Project second = kinemo.OpenProject(file);
    EXPECT_NE(first.GetId(), second.GetId());
    EXPECT_EQ(TopItems(first), TopItems(second)) << "one table, not read twice";
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 2u);

    kinemo.CloseProject(first);
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 1u);
    EXPECT_EQ(CodeOf([&] { first.GetRootItem(); }), errors::kProjectNotOpen);
    EXPECT_EQ(FirstSourceName(second), u"Opening Shot");

    // The handle that first read the file is closed by now. `second` alone keeps the table
    // available, and a new open must still join it.
    Project third = kinemo.OpenProject(file);
    EXPECT_EQ(TopItems(third), TopItems(second)) << "shared while any handle is open";
    kinemo.CloseProject(second);
    kinemo.CloseProject(third);
    EXPECT_EQ(kinemo.GetOpenProjectCount(), 0u);
    EXPECT_EQ(CodeOf([&] { kinemo.CloseProject(third); }), errors::kProjectNotOpen);
}

TEST_F(SharedOpenTest, AChangedFileIsReadAgainAndTheOlderHandleKeepsWhatItRead) {
    // The first name is 13 characters instead of 12, so the size gives the change away. The second
    // keeps the size and leaves the times. The third also puts the modification time back.
    const struct {
        const char* change;
        std::string renamed;
        bool keepModificationTime;
    } cases[] = {
        {"a longer name", "Opening Shots", false},
        {"a name of the same length", "Opening Shut", false},
        // Only the change time tells this one.
        {"the same size and modification time", "Opening Shut", true},
    };
    for (const auto& c : cases) {
        const auto file = dir.Write("Changing.kinemoproj", TrailerNaming("Opening Shot"));
        WaitUntilSettled(file);
        // Stays open across the rewrite, so a table for this path is still there to be shared. The
        // next open has to notice by itself that it is out of date.
        Project before = kinemo.OpenProject(file);
        // Has to be read before the rewrite, which sets a new time.
        const auto modified = std::filesystem::last_write_time(file.GetFSPath());
        dir.Write("Changing.kinemoproj", TrailerNaming(c.renamed));
        if (c.keepModificationTime) {
            std::filesystem::last_write_time(file.GetFSPath(), modified);
        }
        WaitUntilSettled(file);
        Project after = kinemo.OpenProject(file);
        EXPECT_EQ(FirstSourceName(after), moxcore::utility::UTF8to16(c.renamed)) << c.change;
        // The older project must keep its own table. Refreshing the shared one in place would
        // change the items under a handle that is already in use.
        EXPECT_EQ(FirstSourceName(before), u"Opening Shot") << c.change;
        // The newer table is the one shared from now on.
        Project again = kinemo.OpenProject(file);
        EXPECT_EQ(TopItems(again), TopItems(after)) << c.change;
        // Closes the projects from both tables, so the next case starts with nothing open and the
        // count returns to 0.
        for (Project* project : {&before, &after, &again}) {
            kinemo.CloseProject(*project);
        }
        EXPECT_EQ(kinemo.GetOpenProjectCount(), 0u) << c.change;
    }
}

TEST_F(SharedOpenTest, AFileChangedJustNowOrReachedByAnotherPathKeepsItsOwnFile) {
    const auto file = dir.Write("Trailer.kinemoproj", TrailerNaming("Opening Shot"));
    // A change whose times have not settled yet may be followed by one they do not show.
    std::filesystem::last_write_time(
        file.GetFSPath(), std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    // Waits out the recent change time, which leaves the modification time an hour ahead as the
    // one thing that still looks unsettled.
    WaitUntilSettled(file);
    Project first = kinemo.OpenProject(file);
    Project second = kinemo.OpenProject(file);
    // `first` is still open at this point, so its table was there to share and was passed over
    // because of the file's times.
    EXPECT_NE(TopItems(first), TopItems(second)) << "read again";
    kinemo.CloseProject(first);
    kinemo.CloseProject(second);

    // The same file by a link: shared, but each handle names the file it was opened by.
    std::filesystem::last_write_time(
        file.GetFSPath(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const moxcore::filesupport::File linked(dir.Path() / "Linked.kinemoproj");
    std::filesystem::create_symlink(file.GetFSPath(), linked.GetFSPath());
    // Needed again because putting the modification time back has just renewed the change time.
    WaitUntilSettled(file);
    Project direct = kinemo.OpenProject(file);
    Project byLink = kinemo.OpenProject(linked);
    // Two different paths lead to one table, so sharing goes by the file reached and not by its
    // name. The path is kept per project, as the two GetFile checks show.
    EXPECT_EQ(TopItems(direct), TopItems(byLink));
    EXPECT_EQ(direct.GetFile(), file);
    EXPECT_EQ(byLink.GetFile(), linked);
    kinemo.CloseProject(direct);
    kinemo.CloseProject(byLink);
}
