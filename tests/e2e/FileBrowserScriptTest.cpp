// The file browser as a script sees it through `files`: the order it lists names in, and the
// rows, depths and states it reports.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "E2ESupport.h"
#include "HostProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tesselhost::testing::HostRun;
using tesselhost::testing::RunHost;
using tesselhost::testing::ScratchFolder;

// One row of a `files` line as a compact text: "D kind name [+expanded] [*selected]".
std::vector<std::string> RowTexts(const json& files) {
    std::vector<std::string> rows;
    // Rows keep the order of the `files` line, so comparing the result checks order and content
    // together. A selected closed folder one level down reads "1 folder archive *". A missing
    // field makes at() throw, which fails the test.
    for (const json& entry : files.at("entries")) {
        std::string row = std::to_string(entry.at("depth").get<int>()) + " " +
                          entry.at("kind").get<std::string>() + " " +
                          entry.at("name").get<std::string>();
        if (entry.at("expanded").get<bool>()) {
            row += " +";
        }
        if (entry.at("selected").get<bool>()) {
            row += " *";
        }
        rows.push_back(row);
    }
    return rows;
}

HostRun RunImportScript(const fs::path& root, const std::string& script) {
    // Lives until the host has ended and its output is in the HostRun, then goes with the script.
    // The script has a folder of its own so that it does not lie in the root being listed.
    const ScratchFolder scripts;
    const auto file = scripts.Write("script.txt", script);
    return RunHost({"--no-settings", "--root", root.string(), "--script", file.string(), "import"});
}

// The names are picked so that plain byte order would give another result: "Shot 101" would come
// before "Shot 2", "ZZZ" before "aaa", and "Épisode" after all the unaccented names. notes.txt is
// written too and must not be listed.
TEST(FileBrowserScript, FilesListsFoldersFirstInNaturalOrderIgnoringCaseAndAccents) {
    const ScratchFolder root;
    for (const char* name :
         {"Shot 1001.kinemoproj", "Shot 101.kinemoproj", "ZZZ last.kinemoproj", "Shot 2.kinemoproj",
          "naïve.kinemoproj", "Épisode.vireoproj", "aaa first.kinemoproj", "Episode.kinemoproj",
          "Shot 10.kinemoproj", "notes.txt"}) {
        root.Write(name, "x");
    }
    for (const char* folder : {"Take 10", "archive", "Take 9"}) {
        fs::create_directories(root / folder);
    }
    // The two listings differ only by the Down between them, which shows both the starting state
    // and where the focus was.
    const HostRun run = RunImportScript(root.Path(), "files\nkey Down\nfiles\ncancel\n");
    const auto lines = run.Events("files");
    ASSERT_EQ(lines.size(), 2u) << run.stdoutText << run.stderrText;

    // The lone root starts open, nothing selected.
    std::vector<std::string> expanded = {
        "0 folder " + root.Path().string() + " +",
        "1 folder archive",
        "1 folder Take 9",
        "1 folder Take 10",
        "1 file aaa first.kinemoproj",
        "1 file Episode.kinemoproj",
        "1 file Épisode.vireoproj",
        "1 file naïve.kinemoproj",
        "1 file Shot 2.kinemoproj",
        "1 file Shot 10.kinemoproj",
        "1 file Shot 101.kinemoproj",
        "1 file Shot 1001.kinemoproj",
        "1 file ZZZ last.kinemoproj",
    };
    EXPECT_EQ(RowTexts(lines[0]), expanded);
    // The focus starts on the root: the first Down goes to its first entry.
    expanded[1] += " *";
    // Index 1 is "archive", the first row below the root. Nothing else may change, so the rest of
    // the expected list is used again as it is.
    EXPECT_EQ(RowTexts(lines[1]), expanded);
    EXPECT_EQ(lines[1].at("first"), 0);
    EXPECT_TRUE(run.Events("script-error").empty()) << run.stdoutText;
}

// Sixty files and the root make 61 rows, which this test counts on being more than the view can
// hold at once.
TEST(FileBrowserScript, FilesMarksTheSelectedFileAndTheFirstRowInView) {
    const ScratchFolder root;
    for (int n = 1; n <= 60; ++n) {
        root.Write("Shot " + std::to_string(n) + ".kinemoproj", "x");
    }
    const std::string last = (root / "Shot 60.kinemoproj").string();
    const HostRun run =
        RunImportScript(root.Path(), "select-file \"" + last + "\"\nfiles\ncancel\n");
    const json files = run.Single("files");
    const auto rows = RowTexts(files);
    ASSERT_EQ(rows.size(), 61u) << run.stdoutText;
    // Natural order puts "Shot 60" last; in plain text order "Shot 9" would be the last row and
    // this check would look at the wrong file.
    EXPECT_EQ(rows.back(), "1 file Shot 60.kinemoproj *");
    EXPECT_EQ(rows[1], "1 file Shot 1.kinemoproj");
    // The selected last row was scrolled into view, so the view no longer starts at the top.
    EXPECT_GT(files.at("first").get<int>(), 0);
    // `first` is a row index, so with 61 rows the highest possible value is 60.
    EXPECT_LT(files.at("first").get<int>(), 61);
}

// The select command gets its project as an argument and shows no file browser, so `files` has
// nothing to report. The error carries the script line, 1, and no `files` event may come out
// beside it.
TEST(FileBrowserScript, FilesInADialogWithoutABrowserIsAScriptError) {
    const ScratchFolder scripts;
    const auto file = scripts.Write("script.txt", "files\ncancel\n");
    const auto project = tesselhost::testing::Samples() / "Trailer.kinemoproj";
    const HostRun run =
        RunHost({"--no-settings", "--script", file.string(), "select", project.string()});
    const auto errors = run.Events("script-error");
    ASSERT_EQ(errors.size(), 1u) << run.stdoutText << run.stderrText;
    EXPECT_EQ(errors[0].at("line"), 1);
    EXPECT_TRUE(run.Events("files").empty());
}

// A home made for one test: its user folders, its GTK bookmarks and its recently used files, and
// the environment that points a host at them.
class MadeHome {
public:
    // The folders are made up front because an ofstream does not create missing parent folders:
    // the Write methods and the tests that fill RecentList() would otherwise write nothing,
    // without an error.
    MadeHome() {
        fs::create_directories(home() / ".config" / "gtk-3.0");
        fs::create_directories(home() / ".local" / "share");
    }
    fs::path home() const { return scratch / "home"; }
    // Takes a full path, not one relative to the home, so tests can also make folders beside the
    // home in `scratch`. Giving the path back lets a test create and name a folder in one step.
    fs::path Folder(const fs::path& path) const {
        fs::create_directories(path);
        return path;
    }
    void WriteUserDirs(const std::string& text) const {
        std::ofstream(home() / ".config" / "user-dirs.dirs") << text;
    }
    void WriteBookmarks(const std::string& text) const {
        std::ofstream(home() / ".config" / "gtk-3.0" / "bookmarks") << text;
    }
    // Gives the path only. The list does not exist until a test writes it or a host run does.
    fs::path RecentList() const { return home() / ".local" / "share" / "recently-used.xbel"; }
    std::map<std::string, std::string> Environment() const {
        // The XDG variables are set as well as HOME because they take precedence over the defaults
        // below HOME. Values inherited from the desktop running the tests would otherwise lead the
        // host to that person's own files.
        return {{"HOME", home().string()},
                {"XDG_CONFIG_HOME", (home() / ".config").string()},
                {"XDG_DATA_HOME", (home() / ".local" / "share").string()}};
    }
    // Options go before the command name, which comes last. Each call overwrites the same script
    // file but leaves the home alone, so a later run sees what an earlier one stored there.
    HostRun Run(const std::vector<std::string>& options, const std::string& script) const {
        const auto file = scratch.Write("script.txt", script);
        std::vector<std::string> args = {"--no-settings", "--script", file.string()};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("import");
        return RunHost(args, {}, Environment());
    }

    ScratchFolder scratch;
};

std::string Uri(const fs::path& path) {
    std::string uri = "file://";
    for (char c : path.string()) {
        uri += c == ' ' ? std::string("%20") : std::string(1, c);
    }
    return uri;
}

// `modified` fills all four dates of the entry, so the order of entries does not depend on which
// of them a reader uses. The application "Other Editor" stands for a program other than the host;
// a later test looks for it to see that foreign entries survive a rewrite.
std::string Bookmark(const std::string& href, const std::string& modified) {
    return "<bookmark href=\"" + href + "\" added=\"" + modified + "\" modified=\"" + modified +
           "\" visited=\"" + modified +
           "\"><info><metadata owner=\"http://freedesktop.org\">"
           "<mime:mime-type type=\"application/octet-stream\"/><bookmark:applications>"
           "<bookmark:application name=\"Other Editor\" exec=\"other %u\" modified=\"" +
           modified + "\" count=\"1\"/></bookmark:applications></metadata></info></bookmark>\n";
}

// Declares the `bookmark` and `mime` prefixes that the entries from Bookmark use; without them
// those entries would not be well-formed namespaced XML.
std::string Xbel(const std::string& bookmarks) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
           "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
           "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n" +
           bookmarks + "</xbel>\n";
}

// Depth 0 gives the browser's starting places, whatever is open below them.
std::vector<std::string> Names(const json& files, int depth) {
    std::vector<std::string> names;
    for (const json& entry : files.at("entries")) {
        if (entry.at("depth") == depth) {
            names.push_back(entry.at("name"));
        }
    }
    return names;
}

TEST(FileBrowserPlaces,
     WithoutARootTheBrowserStartsAtRecentProjectsHomeUserFoldersBookmarksAndTop) {
    const MadeHome made;
    const fs::path videos = made.Folder(made.home() / "Videos");
    const fs::path documents = made.Folder(made.home() / "Documents");
    made.Folder(made.home() / "Music");
    const fs::path bookmarked = made.Folder(made.scratch / "Bookmarked Folder");
    const fs::path unlabelled = made.Folder(made.scratch / "No Label");
    made.WriteUserDirs(
        "# written by the desktop\n"
        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"  // not there: left out
        "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
        "XDG_MUSIC_DIR=\"$HOME/Music\"\n"  // not a place the browser offers
        "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n");
    // One line for each case, as a URI and an optional label: a labelled folder, a folder never
    // created, a remote address, a folder that is also a user folder, and one without a label. The
    // second and third must not show, "Films" must lose to "Videos", and the last shows by its
    // path.
    made.WriteBookmarks(Uri(bookmarked) + " My bookmark\n" + Uri(made.scratch / "gone") + "\n" +
                        "sftp://server/srv Remote\n" + Uri(videos) + " Films\n" + Uri(unlabelled) +
                        "\n");

    // Each place by its name, its path beside it; a folder that is a user folder and a bookmark
    // shows once, by its user folder's name.
    const std::vector<std::string> paths = {made.home().string(), videos.string(),
                                            documents.string(),   bookmarked.string(),
                                            unlabelled.string(),  "/"};
    // The locale changes the names the host itself supplies. "Videos", "Documents" and the
    // bookmark's label stay the same in both cases, and so do the paths.
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> names;
    } cases[] = {
        {{},
         {"Recent projects", "Home", "Videos", "Documents", "My bookmark", unlabelled.string(),
          "File System"}},
        {{"--locale", "fr_FR"},
         {"Projets récents", "Dossier personnel", "Videos", "Documents", "My bookmark",
          unlabelled.string(), "Système de fichiers"}},
    };
    for (const Case& c : cases) {
        const HostRun run = made.Run(c.options, "files\ncancel\n");
        const json files = run.Single("files");
        EXPECT_EQ(Names(files, 0), c.names) << run.stdoutText << run.stderrText;
        std::vector<std::string> shownPaths;
        // The places start closed when there are several, so the rows are the places alone: seven
        // names, but six paths.
        for (const json& entry : files.at("entries")) {
            if (entry.contains("path")) {
                shownPaths.push_back(entry.at("path"));
            }
        }
        EXPECT_EQ(shownPaths, paths) << "the list of recent projects has no path of its own";
    }
}

// The newest entries are the ones that must be left out: a web address, a missing file and a text
// file. If one were let in, it would show above the two projects. In the file the older project
// also comes before the newer, so keeping the file's order would fail.
TEST(FileBrowserPlaces, RecentProjectsListsTheProjectsTheServersOpenNewestFirst) {
    const MadeHome made;
    const fs::path folder = made.Folder(made.scratch / "work");
    const fs::path older = folder / "older.kinemoproj";
    const fs::path newer = folder / "newer one.vireoproj";
    const fs::path notes = folder / "notes.txt";
    for (const fs::path& file : {older, newer, notes}) {
        std::ofstream(file) << "x";
    }
    std::ofstream(made.RecentList())
        << Xbel(Bookmark(Uri(older), "2025-01-10T09:00:00Z") +
                Bookmark(Uri(notes), "2026-02-01T09:00:00Z") +
                Bookmark(Uri(folder / "missing.kinemoproj"), "2026-03-01T09:00:00Z") +
                Bookmark("https://example.com/web.kinemoproj", "2026-04-01T09:00:00Z") +
                Bookmark(Uri(newer), "2025-11-30T09:00:00Z"));

    // Down moves to the first place, the recent projects, and Right opens it; without that its
    // entries would not be among the rows.
    const HostRun run = made.Run({}, "key Down\nkey Right\nfiles\ncancel\n");
    const json files = run.Single("files");
    ASSERT_GE(files.at("entries").size(), 3u) << run.stdoutText << run.stderrText;
    const json& recent = files.at("entries")[0];
    EXPECT_EQ(recent.at("name"), "Recent projects");
    EXPECT_EQ(recent.at("kind"), "folder");
    EXPECT_EQ(recent.at("expanded"), true);
    EXPECT_EQ(files.at("entries")[1].at("name"), "newer one.vireoproj");
    EXPECT_EQ(files.at("entries")[1].at("depth"), 1);
    EXPECT_EQ(files.at("entries")[2].at("name"), "older.kinemoproj");
    EXPECT_EQ(files.at("entries")[3].at("depth"), 0) << "nothing else in the list: " << files;
}

// The home does have a user folder to offer, so the single row at depth 0 shows that --root
// replaces the usual places instead of adding to them.
TEST(FileBrowserPlaces, WithARootTheBrowserShowsThatFolderOnly) {
    const MadeHome made;
    made.Folder(made.home() / "Videos");
    made.WriteUserDirs("XDG_VIDEOS_DIR=\"$HOME/Videos\"\n");
    const HostRun run = made.Run({"--root", made.scratch.Path().string()}, "files\ncancel\n");
    EXPECT_EQ(Names(run.Single("files"), 0),
              std::vector<std::string>{made.scratch.Path().string()});
}

TEST(FileBrowserPlaces, AConfirmedImportAddsItsProjectToTheRecentListKeepingTheRest) {
    const MadeHome made;
    const std::string theirs = Uri(made.scratch / "their file.txt");
    // The entry's file is never created. It still has to survive the import, so keeping an entry
    // must not depend on its file being there.
    std::ofstream(made.RecentList()) << Xbel(Bookmark(theirs, "2024-05-05T05:05:05Z"));
    const fs::path trailer = tesselhost::testing::Samples() / "Trailer.kinemoproj";

    // The cancelled run comes first and uses the same list as the confirmed one. In the other
    // order the project would already be listed and this check could not tell who added it.
    const HostRun cancelled = made.Run({"--root", tesselhost::testing::Samples().string()},
                                       "select-file \"" + trailer.string() + "\"\ncancel\n");
    EXPECT_EQ(cancelled.exitCode, 0) << cancelled.stderrText;
    std::ifstream before(made.RecentList());
    // Reads the whole file; the empty braces are the end-of-stream iterator.
    const std::string unchanged((std::istreambuf_iterator<char>(before)), {});
    EXPECT_EQ(unchanged.find("Trailer.kinemoproj"), std::string::npos) << "cancel adds nothing";

    const HostRun run =
        made.Run({"--root", tesselhost::testing::Samples().string()},
                 "select-file \"" + trailer.string() + "\"\nselect \"Opening Shot\"\nok\n");
    ASSERT_EQ(run.exitCode, 0) << run.stdoutText << run.stderrText;
    std::ifstream in(made.RecentList());
    const std::string list((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(list.find(Uri(trailer)), std::string::npos) << list;
    EXPECT_NE(list.find(theirs), std::string::npos) << "the other entry stays: " << list;
    // The URI alone could survive a rewrite that drops the details, so the application recorded
    // inside the entry is checked too.
    EXPECT_NE(list.find("Other Editor"), std::string::npos) << list;

    // The next dialog without a root offers it first.
    const HostRun next = made.Run({}, "key Down\nkey Right\nfiles\ncancel\n");
    const json files = next.Single("files");
    ASSERT_GE(files.at("entries").size(), 2u) << next.stdoutText;
    EXPECT_EQ(files.at("entries")[1].at("name"), "Trailer.kinemoproj");
}

}  // namespace

namespace {

// The field's node of a dump line, or null when the field is not open.
const json* FindNode(const json& dump, const std::string& id) {
    // The result points into `dump`, so the dump must be kept in a variable for as long as the
    // pointer is used. A null result is how the tests check that a field is closed.
    for (const json& node : dump.at("nodes")) {
        if (node.at("id") == id) {
            return &node;
        }
    }
    return nullptr;
}

std::vector<std::string> Selected(const json& files) {
    std::vector<std::string> names;
    for (const json& entry : files.at("entries")) {
        if (entry.at("selected").get<bool>()) {
            // The depth in front tells where in the tree the row was selected, which the name
            // alone would not.
            names.push_back(std::to_string(entry.at("depth").get<int>()) + " " +
                            entry.at("name").get<std::string>());
        }
    }
    return names;
}

// A home with a few folders and a project deep inside, for typing paths into.
class TypedLocation : public ::testing::Test {
protected:
    TypedLocation() {
        // The names share beginnings on purpose: "Videos" and "Visuals" share "Vi", "Shots" and
        // "Shot Reel" share "Shot". Tab has to stop at each of these.
        made.Folder(made.home() / "Videos" / "Shots");
        made.Folder(made.home() / "Videos" / "Shot Reel");
        made.Folder(made.home() / "Visuals");
        made.Folder(made.home() / "Documents");
        // A real project is copied, not a dummy text, because tests choose it and expect its
        // sources to show.
        fs::copy_file(tesselhost::testing::Samples() / "Trailer.kinemoproj",
                      made.home() / "Videos" / "Shots" / "Trailer.kinemoproj");
        // Begins with "Tr" like the project. If completion counted this file, Tab after "T" would
        // stop at "Tr" instead of giving the project's full name.
        std::ofstream(made.home() / "Videos" / "Shots" / "Transcript.txt") << "not a project";
    }
    MadeHome made;
};

TEST_F(TypedLocation, TildeTabAndReturnSelectTheFileAndOpenItsProject) {
    // Each `type` adds to what Tab left in the field. "~/Vi" stays as it is; "d" leads to
    // "~/Videos/"; "S" leads to "~/Videos/Shot"; "s/T" leads to the project file. A dump follows
    // each Tab and the Return, hence five.
    const HostRun run = made.Run({},
                                 "type \"~/Vi\"\nkey Tab\ndump\ntype d\nkey Tab\ndump\n"
                                 "type S\nkey Tab\ndump\ntype \"s/T\"\nkey Tab\ndump\n"
                                 "key Return\ndump\nfiles\ntree\ncancel\n");
    const auto dumps = run.Events("dump");
    ASSERT_EQ(dumps.size(), 5u) << run.stdoutText << run.stderrText;
    ASSERT_NE(FindNode(dumps[0], "Location"), nullptr) << "typing ~ opened the field";
    EXPECT_EQ(FindNode(dumps[0], "Location")->at("text"), "~/Vi")
        << "\"Videos\" and \"Visuals\" share only \"Vi\"";
    EXPECT_EQ(FindNode(dumps[0], "Location")->at("focused"), true);
    EXPECT_EQ(FindNode(dumps[1], "Location")->at("text"), "~/Videos/") << "one match, a folder";
    EXPECT_EQ(FindNode(dumps[2], "Location")->at("text"), "~/Videos/Shot")
        << "\"Shots\" and \"Shot Reel\" share \"Shot\"";
    EXPECT_EQ(FindNode(dumps[3], "Location")->at("text"), "~/Videos/Shots/Trailer.kinemoproj")
        << "the text file is not one the browser shows";
    EXPECT_EQ(FindNode(dumps[4], "Location"), nullptr) << "Return closed the field";
    EXPECT_EQ(FindNode(dumps[4], "LocationMessage"), nullptr);

    const json files = run.Single("files");
    // Home is at depth 0, "Videos" at 1, "Shots" at 2 and the file at 3, so the folders on the way
    // were opened.
    EXPECT_EQ(Selected(files), std::vector<std::string>{"3 Trailer.kinemoproj"}) << files;
    EXPECT_FALSE(run.Single("tree").at("entries").empty()) << "the chosen project shows";
    EXPECT_TRUE(run.Events("script-error").empty()) << run.stdoutText;
}

TEST_F(TypedLocation, AHiddenPathTypedInFullIsShownWhileOtherHiddenEntriesStayHidden) {
    // ".cache" lies beside ".stash" and is not named in the script. MadeHome also creates
    // ".config" and ".local", so several hidden folders could wrongly appear once the home is
    // open.
    made.Folder(made.home() / ".cache");
    made.Folder(made.home() / ".stash");
    fs::copy_file(tesselhost::testing::Samples() / "Trailer.kinemoproj",
                  made.home() / ".stash" / "Trailer.kinemoproj");
    const HostRun run =
        made.Run({}, "type \"~/.stash/Trailer.kinemoproj\"\nkey Return\nfiles\ntree\ncancel\n");
    const json files = run.Single("files");
    EXPECT_EQ(Selected(files), std::vector<std::string>{"2 Trailer.kinemoproj"}) << files;
    std::vector<std::string> hidden;
    // Looks at the rows of every depth, so a hidden entry inside another open folder would be
    // caught as well.
    for (const json& entry : files.at("entries")) {
        if (entry.at("name").get<std::string>().starts_with(".")) {
            hidden.push_back(entry.at("name"));
        }
    }
    EXPECT_EQ(hidden, std::vector<std::string>{".stash"}) << files;
    EXPECT_FALSE(run.Single("tree").at("entries").empty()) << "the chosen project shows";
    EXPECT_TRUE(run.Events("script-error").empty()) << run.stdoutText;
}

TEST_F(TypedLocation, CtrlLOpensAnEmptyFieldAndAFolderIsSelectedWithItsAncestorsExpanded) {
    const std::string folder = (made.home() / "Videos" / "Shot Reel").string();
    // The dump comes before any typing, which is what shows that Ctrl+L starts with an empty
    // field. The path is typed in full and with a slash at its end, unlike the "~" paths of the
    // other tests.
    const HostRun run =
        made.Run({}, "key Ctrl+L\ndump\ntype \"" + folder + "/\"\nkey Return\nfiles\ncancel\n");
    const json dump = run.Single("dump");
    ASSERT_NE(FindNode(dump, "Location"), nullptr) << run.stdoutText << run.stderrText;
    EXPECT_EQ(FindNode(dump, "Location")->at("text"), "");
    const json files = run.Single("files");
    // Depth 2 places the folder below Home and "Videos". The folder itself is the selection; its
    // own slash at the end does not select something inside it.
    EXPECT_EQ(Selected(files), std::vector<std::string>{"2 Shot Reel"}) << files;
    for (const json& entry : files.at("entries")) {
        if (entry.at("name") == made.home().string() || entry.at("name") == "Videos") {
            EXPECT_TRUE(entry.at("expanded").get<bool>()) << entry;
        }
    }
}

TEST_F(TypedLocation, AMissingPathSaysSoAndLeavesTheFieldOpenAndEscapeClosesIt) {
    // Ctrl+A selects the text left in the field so that the next `type` replaces it. The dumps
    // follow the failed Return, the Tab without a match, and the Escape.
    const HostRun run = made.Run({},
                                 "type \"~/Videos/Nothing here\"\nkey Return\ndump\nkey Ctrl+A\n"
                                 "type \"~/Videos/Zz\"\n"
                                 "key Tab\ndump\nkey Escape\ndump\ncancel\n");
    const auto dumps = run.Events("dump");
    ASSERT_EQ(dumps.size(), 3u) << run.stdoutText << run.stderrText;
    const json* field = FindNode(dumps[0], "Location");
    const json* message = FindNode(dumps[0], "LocationMessage");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(field->at("text"), "~/Videos/Nothing here");
    EXPECT_EQ(field->at("focused"), true) << "the person can mend the path";
    EXPECT_EQ(message->at("visible"), true);
    EXPECT_EQ(message->at("text"), "There is no such file or folder.");
    // Tab quotes just the last part of the path, "Zz", and replaces the message that Return had
    // left.
    EXPECT_EQ(FindNode(dumps[1], "LocationMessage")->at("text"), "Nothing here begins with “Zz”.");
    EXPECT_EQ(FindNode(dumps[2], "Location"), nullptr);
    EXPECT_EQ(FindNode(dumps[2], "LocationMessage"), nullptr);
    EXPECT_TRUE(run.Events("alert").empty()) << "no modal alert";
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(TypedLocation, APathOutsideTheBrowsersRootIsNotShown) {
    // "~" still means the home, although the browser's root is "Videos" inside it. "Documents"
    // exists, so the message must differ from the one for a missing path.
    const HostRun run = made.Run({"--root", (made.home() / "Videos").string()},
                                 "type \"~/Documents\"\nkey Return\ndump\ncancel\n");
    const json dump = run.Single("dump");
    ASSERT_NE(FindNode(dump, "LocationMessage"), nullptr) << run.stdoutText << run.stderrText;
    EXPECT_EQ(FindNode(dump, "LocationMessage")->at("text"),
              "This browser does not show that place.");
}

}  // namespace

namespace {

TEST(FileBrowserScript, FilesGivesEachRowsPathModificationTimeAndSize) {
    const ScratchFolder root;
    const fs::path file = root.Write("Cut 3.kinemoproj", std::string(1536, 'x'));
    const fs::path folder = root / "Takes";
    fs::create_directories(folder);
    // 2025-06-02 10:00:00 UTC, for both.
    const auto when = std::chrono::file_clock::from_sys(
        std::chrono::sys_seconds(std::chrono::seconds(1748858400)));
    // The times are set after the file is written and closed and the folder created, since either
    // step would set them to the present. Adding something to "Takes" later would change its time
    // again.
    fs::last_write_time(file, when);
    fs::last_write_time(folder, when);
    const HostRun run = RunImportScript(root.Path(), "files\ncancel\n");
    const json entries = run.Single("files").at("entries");
    // The root, then the folder, then the file, as folders are listed first.
    ASSERT_EQ(entries.size(), 3u) << entries;
    EXPECT_EQ(entries[0].at("path"), root.Path().string());
    EXPECT_FALSE(entries[0].contains("modified")) << "a root is a place: its path alone";
    EXPECT_EQ(entries[1].at("path"), folder.string());
    EXPECT_EQ(entries[1].at("modified"), "2025-06-02T10:00:00Z");
    // The field is present and null here, while the root's row above lacks `modified` altogether;
    // a reader of the output has to handle both.
    EXPECT_TRUE(entries[1].at("size").is_null()) << "a folder has no size";
    EXPECT_EQ(entries[2].at("path"), file.string());
    EXPECT_EQ(entries[2].at("modified"), "2025-06-02T10:00:00Z");
    EXPECT_EQ(entries[2].at("size"), 1536);
}

}  // namespace
