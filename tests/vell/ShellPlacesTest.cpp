// Where the file browser starts without roots of its own: the GTK bookmarks it reads, the
// desktop's recently used files it reads and adds to, and a list of files shown as a root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "moxcore/utility/UnicodeString.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScratchFolder.h"
#include "support/TreeFixture.h"
#include "support/TreeInvariantChecker.h"
#include "vell/sharedui/RecentFiles.h"
#include "vell/sharedui/ShellPlaces.h"
#include "vell/sharedui/UIShellFileListNode.h"
#include "vell/sharedui/UIShellFileNode.h"
#include "vell/sharedui/UIShellFolderNode.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace {

namespace fs = std::filesystem;
using moxcore::filesupport::Dir;
using moxcore::filesupport::File;
using vell::sharedui::RecentFiles;
using vell::sharedui::UIShellTrackView;

// A scratch folder of this test's own.
class Scratch : public testsupport::ScratchFolder {
public:
    Scratch() : ScratchFolder("vell-places") {}
};

using testsupport::FileContents;

std::string FileUri(const fs::path& path) {
    // Spaces escaped, as a desktop writes them.
    std::string uri = "file://";
    for (char c : path.string()) {
        uri += c == ' ' ? std::string("%20") : std::string(1, c);
    }
    return uri;
}

// One XBEL bookmark as desktop applications write them.
std::string Bookmark(const std::string& href, const std::string& modified,
                     const std::string& application) {
    // One time serves for added, modified, visited and the application's own stamp, so a test sets
    // an entry's age with a single argument. The use count is fixed at 3, which a later test looks
    // for after another application has written to the list.
    return "  <bookmark href=\"" + href + "\" added=\"" + modified + "\" modified=\"" + modified +
           "\" visited=\"" + modified +
           "\">\n"
           "    <info><metadata owner=\"http://freedesktop.org\">\n"
           "      <mime:mime-type type=\"application/octet-stream\"/>\n"
           "      <bookmark:applications><bookmark:application name=\"" +
           application + "\" exec=\"'" + application + "' %u\" modified=\"" + modified +
           "\" count=\"3\"/></bookmark:applications>\n"
           "    </metadata></info>\n"
           "  </bookmark>\n";
}

// Wraps the entries in a root element that declares the bookmark and mime prefixes they use.
// Without these declarations the prefixed names would be unbound for an XML parser that knows
// namespaces.
std::string Xbel(const std::string& bookmarks) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xbel version=\"1.0\"\n"
           "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
           "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n" +
           bookmarks + "</xbel>\n";
}

// Keeps the order of the files, so a comparison checks the sorting as well as the contents.
std::vector<std::u16string> Paths(const std::vector<File>& files) {
    std::vector<std::u16string> paths;
    for (const File& file : files) {
        paths.push_back(file.GetPath());
    }
    return paths;
}

// Goes through File, so an expected path gets the same form as the paths taken from the files
// under test.
std::u16string PathOf(const fs::path& path) {
    return File(path).GetPath();
}

TEST(BookmarkedFolders, LocalFoldersThatExistInTheFilesOrderOnceEach) {
    const Scratch scratch;
    const fs::path spaced = scratch.Folder("Projects A");
    const fs::path plain = scratch.Folder("Plain");
    const fs::path aFile = scratch.Write("file.txt", "x");
    // Of these eight lines only the first and the seventh name a folder to keep. The others are a
    // missing folder, a remote address, plain words, an empty line, a regular file and a repeat of
    // the first folder.
    const fs::path bookmarks = scratch.Write(
        "bookmarks", FileUri(spaced) + " Label with spaces\n" + FileUri(scratch.path / "missing") +
                         "\n" + "sftp://host/srv/x Remote\n" + "not a uri at all\n" + "\n" +
                         FileUri(aFile) + "\n" + FileUri(plain) + "\n" + FileUri(spaced) +
                         " Again\n");
    EXPECT_EQ(vell::sharedui::BookmarkedFolders(bookmarks),
              (std::vector<Dir>{Dir(spaced), Dir(plain)}));
    EXPECT_TRUE(vell::sharedui::BookmarkedFolders(scratch.path / "none").empty())
        << "no file names no folder";
}

TEST(BookmarkedFolders, EachByItsLabelOrItsPathWithoutOne) {
    const Scratch scratch;
    const fs::path spaced = scratch.Folder("Projects A");
    const fs::path plain = scratch.Folder("Plain");
    const fs::path accented = scratch.Folder("Montage");
    // The first space ends the URI, because spaces inside a path are written as %20. All after it
    // is the label, which may hold spaces and accents of its own.
    const fs::path bookmarks = scratch.Write(
        "bookmarks", FileUri(spaced) + " Label with spaces\n" + FileUri(plain) + "\n" +
                         FileUri(accented) + " Séquences été\n" + FileUri(spaced) + " Again\n");
    using Kind = vell::sharedui::Place::Kind;
    // Plain has no label and so shows its full path, while the repeated folder keeps the label of
    // its first line.
    EXPECT_EQ(
        vell::sharedui::Bookmarks(bookmarks),
        (std::vector<vell::sharedui::Place>{{Dir(spaced), u"Label with spaces", Kind::kBookmark},
                                            {Dir(plain), Dir(plain).GetPath(), Kind::kBookmark},
                                            {Dir(accented), u"Séquences été", Kind::kBookmark}}))
        << "the first line of a folder wins";
}

TEST(DesktopPlaces, HomeUserFoldersBookmarksAndTheFileSystemByTheirNames) {
    const Scratch scratch;
    const fs::path home = scratch.Folder("home");
    const fs::path videos = scratch.Folder("home/Vidéos");
    const fs::path marked = scratch.Folder("marked");
    // The folder is given relative to $HOME, so reading it right depends on the HOME variable set
    // below.
    scratch.Write("home/.config/user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/Vidéos\"\n");
    // The first and last lines mark home and the root, which are places already. Only Rushes adds
    // one, so four places are expected in all.
    scratch.Write("home/.config/gtk-3.0/bookmarks",
                  FileUri(home) + " My home\n" + FileUri(marked) + " Rushes\n" + "file:/// Root\n");
    // Both variables must be set before the places are read and stay set until the browser has
    // built its roots. Otherwise the folders of whoever runs the test would show up.
    const testsupport::ScopedEnvironmentVariable homeVariable("HOME", home.string());
    const testsupport::ScopedEnvironmentVariable config("XDG_CONFIG_HOME",
                                                        (home / ".config").string());
    using Kind = vell::sharedui::Place::Kind;
    const std::vector<vell::sharedui::Place> places = vell::sharedui::DesktopPlaces();
    EXPECT_EQ(places, (std::vector<vell::sharedui::Place>{
                          {Dir(home), u"Home", Kind::kHome},
                          {Dir(videos), u"Vidéos", Kind::kUserFolder},
                          {Dir(marked), u"Rushes", Kind::kBookmark},
                          {Dir::Root(), u"File System", Kind::kFileSystem}}))
        << "a bookmark of home or of / does not show twice";
    // The same folders in the same order as the places above, without names or kinds.
    EXPECT_EQ(vell::sharedui::DefaultPlaces(),
              (std::vector<Dir>{Dir(home), Dir(videos), Dir(marked), Dir::Root()}));

    // In the browser: each root by its name, its path as its tooltip, its own icon.
    vell::trackview::TrackView track;
    UIShellTrackView browser(&track);
    // Builds the roots. The browser was given no folders, so it takes the desktop's places.
    browser.Reset();
    const auto& roots = browser.GetRootEntry()->GetChildren();
    // Must hold before the roots are indexed from 0 to 3 below.
    ASSERT_EQ(roots.size(), 4u);
    std::u16string text;
    roots[0]->GetNodeText(0, text);
    EXPECT_EQ(text, u"Home");
    EXPECT_EQ(roots[0]->GetNodeTooltip(), Dir(home).GetPath());
    EXPECT_EQ(roots[3]->GetNodeTooltip(), u"/");
    // The user folder at index 1 is the reference here: home, the bookmark and the file system
    // must each look different from it.
    EXPECT_NE(roots[0]->GetNodeImage(), roots[1]->GetNodeImage()) << "a house, a folder";
    EXPECT_NE(roots[2]->GetNodeImage(), roots[1]->GetNodeImage()) << "a bookmark's ribbon";
    EXPECT_NE(roots[3]->GetNodeImage(), roots[1]->GetNodeImage()) << "a drive";
    // The videos folder was made empty, so opening it must add no children.
    browser.ExpandNode(roots[1].get());
    ASSERT_TRUE(roots[1]->GetChildren().empty());
    EXPECT_TRUE(roots[1]->GetNodeDetail().empty());
}

TEST(RecentFilesList, LocalFilesNewestFirstAndNoneFromAListThatCannotBeRead) {
    const Scratch scratch;
    // Stored neither by age nor by name. By modification time the order is May 2026, December
    // 2025, March 2025. The web address is the most recent of all, yet is left out because it is
    // no local file.
    const fs::path list = scratch.Write(
        "recently-used.xbel",
        Xbel(Bookmark(FileUri(scratch.path / "old one.kinemoproj"), "2025-03-01T10:00:00Z", "A") +
             Bookmark("https://example.com/web.kinemoproj", "2026-06-01T10:00:00Z", "B") +
             Bookmark(FileUri(scratch.path / "newest.vireoproj"), "2026-05-01T10:00:00Z", "A") +
             Bookmark(FileUri(scratch.path / "middle.txt"), "2025-12-24T18:30:00Z", "C")));
    // The %20 in the list must come back as a space in the path. None of these files was created,
    // so the list reports entries without asking whether the file exists; leaving out missing ones
    // happens in the browser's list, tested further down.
    EXPECT_EQ(Paths(RecentFiles(list).Files()),
              (std::vector<std::u16string>{PathOf(scratch.path / "newest.vireoproj"),
                                           PathOf(scratch.path / "middle.txt"),
                                           PathOf(scratch.path / "old one.kinemoproj")}));

    // A missing list and one cut off in the middle of a tag both read as empty, with no exception
    // reaching the caller.
    EXPECT_TRUE(RecentFiles(scratch.path / "missing.xbel").Files().empty());
    const fs::path broken = scratch.Write("broken.xbel", "<xbel><bookmark href=");
    EXPECT_TRUE(RecentFiles(broken).Files().empty());
}

TEST(RecentFilesList, AddingKeepsWhatOtherApplicationsStoredAndPutsTheFileFirst) {
    const Scratch scratch;
    const std::string otherHref = FileUri(scratch.path / "theirs.txt");
    // Dated well in the past, so an entry stamped at the time of the test has to sort before it.
    const fs::path list = scratch.Write(
        "recently-used.xbel", Xbel(Bookmark(otherHref, "2020-01-01T00:00:00Z", "Other App")));
    const File mine(scratch.path / "My Project.kinemoproj");
    std::string error;
    // The arguments after the file are its MIME type, the application's name and its command line.
    // The error text is printed if the call fails.
    ASSERT_TRUE(RecentFiles(list).Add(mine, "application/x-kinemoproj", "tessel-host",
                                      "tessel-host %u", error))
        << error;
    // Read through a new object, so the result comes from what was written to disk and not from
    // what the adding object remembered.
    const std::vector<File> files = RecentFiles(list).Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], mine) << "stamped now: the newest";
    EXPECT_EQ(files[1], File(scratch.path / "theirs.txt"));
    // Files gives only paths, so the rest of an entry has to be looked for in the raw text.
    const std::string text = FileContents(list);
    EXPECT_NE(text.find("name=\"Other App\""), std::string::npos) << text;
    EXPECT_NE(text.find("count=\"3\""), std::string::npos) << "the other's use count stays";
    EXPECT_NE(text.find("application/x-kinemoproj"), std::string::npos) << text;
    EXPECT_NE(text.find("name=\"tessel-host\""), std::string::npos) << text;
    EXPECT_NE(text.find("My%20Project.kinemoproj"), std::string::npos) << "as a URI: " << text;
}

TEST(RecentFilesList, AddingAgainRefreshesTheOneEntry) {
    const Scratch scratch;
    const fs::path list = scratch.path / "recently-used.xbel";
    const File first(scratch.path / "a.kinemoproj");
    const File second(scratch.path / "b.kinemoproj");
    std::string error;
    // The list does not exist yet, so the first call also creates it. Three calls on two files
    // must leave two entries, with the first file used twice. They run back to back, so the order
    // has to hold even for times very close together.
    for (const File& file : {first, second, first}) {
        ASSERT_TRUE(
            RecentFiles(list).Add(file, "application/x-kinemoproj", "host", "host %u", error))
            << error;
    }
    const std::vector<File> files = RecentFiles(list).Files();
    ASSERT_EQ(files.size(), 2u) << FileContents(list);
    EXPECT_EQ(files[0], first) << "used last";
    EXPECT_EQ(files[1], second);
    EXPECT_NE(FileContents(list).find("count=\"2\""), std::string::npos) << FileContents(list);
}

TEST(RecentFilesList, AMissingListIsMadeWithItsFolderAndABrokenOneIsLeftAlone) {
    const Scratch scratch;
    // Neither of the two folders in between exists, so adding has to create both before it can
    // write.
    const fs::path made = scratch.path / "deep" / "share" / "recently-used.xbel";
    std::string error;
    ASSERT_TRUE(RecentFiles(made).Add(File(scratch.path / "x.vireoproj"), "application/x-vireoproj",
                                      "host", "host %u", error))
        << error;
    EXPECT_EQ(Paths(RecentFiles(made).Files()),
              std::vector<std::u16string>{PathOf(scratch.path / "x.vireoproj")});

    const std::string garbage = "<xbel version=\"1.0\"><bookmark href=";
    const fs::path broken = scratch.Write("broken.xbel", garbage);
    // Emptied first, so that any text found below comes from the failing call.
    error.clear();
    EXPECT_FALSE(RecentFiles(broken).Add(File(scratch.path / "x.vireoproj"),
                                         "application/x-vireoproj", "host", "host %u", error));
    EXPECT_FALSE(error.empty());
    // The list could not be parsed, so adding must refuse instead of replacing it with a new one,
    // and the bytes on disk stay as they were.
    EXPECT_EQ(FileContents(broken), garbage) << "nothing of what was there is lost";
}

TEST(RecentFilesList, TheDefaultListIsUnderTheUsersDataFolder) {
    const Scratch scratch;
    {
        // An absolute folder is used directly, with the file name appended. The inner scope ends
        // this setting before the same variable is set again below.
        const testsupport::ScopedEnvironmentVariable data("XDG_DATA_HOME", scratch.path.string());
        EXPECT_EQ(RecentFiles::DefaultListFile(), scratch.path / "recently-used.xbel");
    }
    const testsupport::ScopedEnvironmentVariable relative("XDG_DATA_HOME", "relative/share");
    // Needed because a relative data folder falls back to .local/share under the home folder.
    const testsupport::ScopedEnvironmentVariable home("HOME", scratch.path.string());
    EXPECT_EQ(RecentFiles::DefaultListFile(),
              scratch.path / ".local" / "share" / "recently-used.xbel")
        << "a relative folder is ignored";
}

// A file list given to the browser shows as a root of its own before the places.
class FileListRootTest : public ::testing::Test {
protected:
    FileListRootTest() {
        project = scratch.Write("a/x.kinemoproj", "x");
        other = scratch.Write("b/y.vireoproj", "x");
        notes = scratch.Write("a/notes.txt", "x");
        // The track view takes ownership and the test keeps a plain pointer. The cast is valid
        // because the object passed in is a UIShellTrackView.
        browser = static_cast<UIShellTrackView*>(
            trackView.InstallOverlay(std::make_unique<UIShellTrackView>(&trackView), false));
        // Only these two endings are shown, so notes.txt exists on disk but must not appear.
        browser->AddFileType(u".kinemoproj", false);
        browser->AddFileType(u".vireoproj", false);
        // Names four files: one that exists, one that does not, one of a type not shown, and
        // another that exists. Only y.vireoproj and x.kinemoproj should come through, in that
        // order. The counter tells the tests when and how often the browser asks.
        browser->SetFileListRoot(u"Recent projects", [this] {
            ++sourceCalls;
            return std::vector<File>{File(other), File(scratch.path / "gone.kinemoproj"),
                                     File(notes), File(project)};
        });
    }
    // Reads the text of column 0 and converts it to UTF-8, so that it compares with ordinary
    // string literals.
    static std::string Text(const vell::hierarchyview::HierarchyEntryBase& entry) {
        std::u16string text;
        entry.GetNodeText(0, text);
        return moxcore::utility::UTF16to8(text);
    }
    // Reads the children as they are now and expands nothing, so a test must open the list node
    // first.
    std::vector<std::string> ListTexts() const {
        std::vector<std::string> texts;
        for (const auto& child : ListNode().GetChildren()) {
            texts.push_back(Text(*child));
        }
        return texts;
    }
    // Expects the list to be the first root. With no roots at(0) throws, and with another kind of
    // node the cast to a reference throws std::bad_cast, so a wrong tree fails the test instead of
    // being misread.
    vell::sharedui::UIShellFileListNode& ListNode() const {
        return dynamic_cast<vell::sharedui::UIShellFileListNode&>(
            *browser->GetRootEntry()->GetChildren().at(0));
    }

    // Declared first and so destroyed last, after the views that show files from it.
    Scratch scratch;
    fs::path project, other, notes;
    int sourceCalls = 0;
    // The track view is given the address of this object, so it must be declared earlier and
    // outlive that view.
    vell::testing::RecordingPlatformView platform;
    vell::trackview::TrackView trackView{&platform};
    UIShellTrackView* browser = nullptr;  // owned by trackView
};

TEST_F(FileListRootTest, ShowsFirstWithThePlacesAndListsTheFilesThatExistAndShow) {
    browser->Reset();
    testsupport::TreeInvariantChecker checker(*browser);
    const auto& roots = browser->GetRootEntry()->GetChildren();
    // The one extra root is the file list, which is not among the root folders.
    ASSERT_EQ(roots.size(), browser->GetRootFolders().size() + 1);
    EXPECT_EQ(Text(*roots[0]), "Recent projects");
    EXPECT_EQ(sourceCalls, 0) << "asked only when expanded";
    // The list goes in front of the places, so the file system root stays last.
    EXPECT_EQ(dynamic_cast<vell::sharedui::UIShellFolderNode&>(*roots.back()).GetFolder(),
              Dir::Root());

    // Opening the node is what makes the browser call the source, and it calls it once.
    browser->ExpandNode(&ListNode());
    EXPECT_EQ(sourceCalls, 1);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"y.vireoproj", "x.kinemoproj"}))
        << "in the source's order; the missing file and the other type left out";

    // Changing the types must filter the open list at once, with no reset and no new expansion:
    // y.vireoproj goes and x.kinemoproj stays.
    browser->ClearFileTypes();
    browser->AddFileType(u".kinemoproj", false);
    EXPECT_EQ(ListTexts(), std::vector<std::string>{"x.kinemoproj"}) << "narrowed at once";
    EXPECT_EQ(sourceCalls, 1) << "without asking the source again";

    // Looked up after the narrowing, because the change of types may have rebuilt the nodes.
    auto* file = ListNode().FindChildFile(File(project));
    ASSERT_NE(file, nullptr);
    // Selecting a node in the list must give the same real file as selecting it in its folder
    // would.
    browser->DoSelectEntry(file, false);
    EXPECT_EQ(browser->SelectedFiles(), std::vector<File>{File(project)});
}

TEST_F(FileListRootTest, ARecentFileShowsItsFolderSoTwoOfOneNameDiffer) {
    // Same name as the project file but in folder b, so the name alone cannot tell the two apart.
    const fs::path twin = scratch.Write("b/x.kinemoproj", "x");
    // Replaces the fixture's source. It captures the local twin by reference, so it must not be
    // called after this test body ends.
    browser->SetFileListRoot(u"Recent projects", [&] {
        return std::vector<File>{File(project), File(twin)};
    });
    // Makes the scratch folder the home folder, so that its subfolder a shortens to ~/a. It is set
    // before the nodes are built.
    const testsupport::ScopedEnvironmentVariable home("HOME", scratch.path.string());
    browser->Reset();
    browser->ExpandNode(&ListNode());
    const auto& files = ListNode().GetChildren();
    ASSERT_EQ(files.size(), 2u);
    // The names stay equal on purpose: the difference shows in the detail and the tooltip, not in
    // the text.
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"x.kinemoproj", "x.kinemoproj"}));
    EXPECT_EQ(files[0]->GetNodeDetail(), u"~/a") << "the home folder as ~";
    EXPECT_EQ(files[1]->GetNodeDetail(), u"~/b");
    EXPECT_EQ(files[1]->GetNodeTooltip(), File(twin).GetPath());

    // The same file in its folder needs neither.
    browser->SetRootFolders({Dir(scratch.path / "a")});
    // The new root folders take effect when the tree is built again. References to the earlier
    // nodes must not be used after this.
    browser->Reset();
    const auto& root = *browser->GetRootEntry()->GetChildren().at(0);
    // The tree hands out its children as const here, while ExpandNode needs a node it can change.
    browser->ExpandNode(const_cast<vell::hierarchyview::HierarchyEntryBase*>(&root));
    // Without this check the lines below could read the first child of an empty list.
    ASSERT_FALSE(root.GetChildren().empty());
    EXPECT_TRUE(root.GetChildren()[0]->GetNodeDetail().empty());
    EXPECT_TRUE(root.GetChildren()[0]->GetNodeTooltip().empty());
    EXPECT_EQ(root.GetNodeTooltip(), Dir(scratch.path / "a").GetPath()) << "a root's path";
}

TEST_F(FileListRootTest, IsLeftOutWhenTheBrowserIsGivenFolders) {
    // A static setting, shared by each browser in the process and not tied to this one.
    UIShellTrackView::SetDefaultRootFolders({Dir(scratch.path)});
    browser->Reset();
    // The fixture did set a file list, so a single root shows that given folders suppress it.
    ASSERT_EQ(browser->GetRootEntry()->CountChildren(), 1u);
    EXPECT_EQ(Text(*browser->GetRootEntry()->GetChildren()[0]), scratch.path.string())
        << "a host's default roots only";

    // Clears the shared default, so that the next check depends on this browser's own folders
    // alone and later tests do not inherit it.
    UIShellTrackView::SetDefaultRootFolders({});
    browser->SetRootFolders({Dir(scratch.path / "a")});
    browser->Reset();
    ASSERT_EQ(browser->GetRootEntry()->CountChildren(), 1u);
    EXPECT_EQ(Text(*browser->GetRootEntry()->GetChildren()[0]), (scratch.path / "a").string());
    // The list never became a root in either case, so its source was never asked.
    EXPECT_EQ(sourceCalls, 0);
}

}  // namespace
