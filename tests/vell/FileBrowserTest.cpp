// The file browser over real temporary folders: lazy listing, file types, roots, selection of
// files, the folder state kept in a property list, and folders or names that are not what a
// browser hopes for.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "moxcore/proplist/PropList.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/UnicodeString.h"
#include "support/TreeFixture.h"
#include "vell/sharedui/UIShellFileNode.h"
#include "vell/sharedui/UIShellFolderNode.h"
#include "vell/sharedui/UIShellRootNode.h"
#include "vell/sharedui/UIShellTrackView.h"
#include "vell/uisupport/Alert.h"
#include "vell/uisupport/AlertLog.h"

namespace {

namespace fs = std::filesystem;
using moxcore::filesupport::Dir;
using moxcore::filesupport::File;
using vell::hierarchyview::HierarchyEntryBase;
using vell::sharedui::UIShellFileNode;
using vell::sharedui::UIShellFolderNode;
using vell::sharedui::UIShellTrackView;
using Texts = std::vector<std::string>;

// A folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        path = fs::temp_directory_path() / ("vell-browser-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(std::random_device()()));
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::permissions(path, fs::perms::all, ignored);
        fs::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    fs::path Make(const fs::path& relative) const {
        const fs::path full = path / relative;
        fs::create_directories(full.parent_path());
        std::ofstream(full) << "x";
        return full;
    }
    fs::path MakeFolder(const fs::path& relative) const {
        fs::create_directories(path / relative);
        return path / relative;
    }

    fs::path path;
};

std::string Utf8(const std::u16string& text) {
    return moxcore::utility::UTF16to8(text);
}

class FileBrowserTest : public ::testing::Test {
protected:
    FileBrowserTest() {
        for (const char* file : {"a/x.kinemoproj", "a/y.vireoproj", "a/notes.txt", "a/Z.KINEMOPROJ",
                                 "c/sub/deep.kinemoproj", "top.kinemoproj"}) {
            temp.Make(file);
        }
        temp.MakeFolder("b");
        browser = MakeBrowser(trackView);
        checker.emplace(*browser);
        spy.emplace(*browser->GetSelectionManager());
    }

    UIShellTrackView* MakeBrowser(vell::trackview::TrackView& track) {
        auto* made = static_cast<UIShellTrackView*>(
            track.InstallOverlay(std::make_unique<UIShellTrackView>(&track), false));
        made->SetRootFolders({Dir(temp.path)});
        made->AddFileType(u".kinemoproj", false);
        made->AddFileType(u".vireoproj", false);
        made->Reset();
        return made;
    }

    static std::string TextOf(const HierarchyEntryBase& entry) {
        std::u16string text;
        entry.GetNodeText(0, text);
        return Utf8(text);
    }
    // The shown rows, two spaces of indent per level.
    Texts Rows(const UIShellTrackView& tree) const {
        Texts rows;
        const auto& g = tree.GetGeometry();
        for (auto it = g.begin(); it != g.end(); ++it) {
            rows.push_back(std::string(2 * g.Depth(*it), ' ') + TextOf(**it));
        }
        return rows;
    }
    Texts Rows() const { return Rows(*browser); }
    Texts ChildTexts(const HierarchyEntryBase& folder) const {
        Texts texts;
        for (const auto& child : folder.GetChildren()) {
            texts.push_back(TextOf(*child));
        }
        return texts;
    }
    UIShellFolderNode& RootFolder(const UIShellTrackView& tree) const {
        return dynamic_cast<UIShellFolderNode&>(*tree.GetRootEntry()->GetChildren().at(0));
    }
    UIShellFolderNode& RootFolder() const { return RootFolder(*browser); }
    // The folder's entry, expanded, with the folders down to it.
    UIShellFolderNode& Reveal(const fs::path& relative) {
        const fs::path full = relative.empty() ? temp.path : temp.path / relative;
        UIShellFolderNode* folder = browser->RevealFolder(Dir(full));
        if (folder == nullptr) {
            throw std::runtime_error("no entry for " + full.string());
        }
        browser->ExpandNode(folder);
        return *folder;
    }
    bool Click(UIShellTrackView& tree, const HierarchyEntryBase& entry) {
        moxui::ui::MouseEvent event;
        event.where = tree.GetGeometry().RowClickPoint(&entry);
        return tree.GetTrackView()->DispatchMouseDown(event);
    }
    std::vector<std::u16string> SelectedPaths(const UIShellTrackView& tree) const {
        std::vector<std::u16string> paths;
        for (const File& file : tree.SelectedFiles()) {
            paths.push_back(file.GetPath());
        }
        return paths;
    }
    std::u16string PathOf(const fs::path& relative) const {
        return File(temp.path / relative).GetPath();
    }

    TempFolder temp;
    vell::testing::RecordingPlatformView platform;
    vell::trackview::TrackView trackView{&platform};
    UIShellTrackView* browser = nullptr;  // owned by trackView
    std::optional<testsupport::TreeInvariantChecker> checker;
    std::optional<testsupport::SelectionSpy> spy;
};

TEST_F(FileBrowserTest, FoldersAreReadWhenFirstExpandedAndListFoldersBeforeFiles) {
    EXPECT_EQ(Rows(), (Texts{Utf8(Dir(temp.path).GetPath())})) << "a root shows its whole path";
    UIShellFolderNode& root = RootFolder();
    EXPECT_FALSE(root.ChildrenFetched());
    EXPECT_TRUE(root.CanExpand()) << "might have children before it is read";

    browser->ExpandNode(&root);
    EXPECT_EQ(ChildTexts(root), (Texts{"a", "b", "c", "top.kinemoproj"}));
    auto& c = dynamic_cast<UIShellFolderNode&>(*root.FindChildFolder(u"c"));
    EXPECT_FALSE(c.ChildrenFetched()) << "expanding a folder does not read its subfolders";

    temp.Make("c/late.vireoproj");  // appears after the parent was read, before c is
    browser->ExpandNode(&c);
    EXPECT_EQ(ChildTexts(c), (Texts{"sub", "late.vireoproj"}));

    auto& b = *root.FindChildFolder(u"b");
    browser->ExpandNode(&b);
    EXPECT_FALSE(b.CanExpand()) << "an empty folder loses its twisty once read";
    EXPECT_EQ(Rows(), (Texts{Utf8(Dir(temp.path).GetPath()), "  a", "  b", "  c", "    sub",
                             "    late.vireoproj", "  top.kinemoproj"}));
}

TEST_F(FileBrowserTest, OnlyFilesOfTheBrowsersTypesShow) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::u16string, bool>> types;  // extension, ignore case
        Texts shown;
    } cases[] = {
        {"none", {}, {}},
        {"exact case", {{u".kinemoproj", false}}, {"x.kinemoproj"}},
        {"any case (in an order that ignores case)",
         {{u".KinemoProj", true}},
         {"x.kinemoproj", "Z.KINEMOPROJ"}},
        {"two types",
         {{u".vireoproj", false}, {u".kinemoproj", false}},
         {"x.kinemoproj", "y.vireoproj"}},
        {"without the dot", {{u"kinemoproj", false}}, {}},
        {"a partial extension", {{u".proj", false}}, {}},
    };
    UIShellFolderNode& a = Reveal("a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        browser->ClearFileTypes();
        for (const auto& [type, ignoreCase] : c.types) {
            browser->AddFileType(type, ignoreCase);
        }
        EXPECT_EQ(ChildTexts(a), c.shown) << "applied to the folder already read";
    }
}

TEST_F(FileBrowserTest, ChangingTypesKeepsTheEntriesThatStayAndDropsTheirSelectionOtherwise) {
    UIShellFolderNode& a = Reveal("a");
    UIShellFileNode* x = a.FindChildFile(u"x.kinemoproj");
    ASSERT_NE(x, nullptr);
    ASSERT_TRUE(Click(*browser, *x));
    spy->Clear();

    browser->AddFileType(u".txt", false);
    EXPECT_EQ(a.FindChildFile(u"x.kinemoproj"), x) << "the same entry, still selected";
    EXPECT_EQ(SelectedPaths(*browser), (std::vector<std::u16string>{PathOf("a/x.kinemoproj")}));
    EXPECT_EQ(spy->Count(), 0u);
    EXPECT_EQ(browser->GetFileTypes(),
              (std::vector<std::u16string>{u".kinemoproj", u".vireoproj", u".txt"}));

    browser->ClearFileTypes();
    browser->AddFileType(u".vireoproj", false);
    EXPECT_TRUE(browser->SelectedFiles().empty());
    ASSERT_EQ(spy->Count(), 1u) << "listeners hear that the file left the selection";
}

TEST_F(FileBrowserTest, OneFileAtATimeIsSelectedAndItsNodeNamesTheFile) {
    UIShellFolderNode& a = Reveal("a");
    UIShellFileNode* x = a.FindChildFile(u"x.kinemoproj");
    UIShellFileNode* y = a.FindChildFile(u"y.vireoproj");
    ASSERT_TRUE(x != nullptr && y != nullptr);
    EXPECT_EQ(x->GetFile(), File(temp.path / "a" / "x.kinemoproj"));
    EXPECT_TRUE(x->GetFile().Exists());
    EXPECT_FALSE(x->CanExpand());

    Click(*browser, *x);
    moxui::ui::MouseEvent ctrl;
    ctrl.where = browser->GetGeometry().RowClickPoint(y);
    ctrl.modifiers = moxui::ui::Modifiers(moxui::ui::kModControl);
    browser->GetTrackView()->DispatchMouseDown(ctrl);
    EXPECT_EQ(SelectedPaths(*browser), (std::vector<std::u16string>{PathOf("a/y.vireoproj")}));
    EXPECT_EQ(spy->Last().changed.size(), 2u);

    Click(*browser, a);  // a folder can be selected too, but is no file
    EXPECT_TRUE(browser->SelectedFiles().empty());
    EXPECT_EQ(browser->NumSelectedEntries(), 1u);
}

TEST_F(FileBrowserTest, ResetBuildsTheTreeAnewCollapsedWithNothingSelected) {
    UIShellFolderNode& a = Reveal("a");
    Click(*browser, *a.FindChildFile(u"x.kinemoproj"));
    spy->Clear();
    browser->Reset();
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_FALSE(RootFolder().ChildrenFetched());
    EXPECT_TRUE(browser->SelectedFiles().empty());
    EXPECT_EQ(spy->Count(), 1u);
    EXPECT_EQ(browser->GetFileTypes().size(), 2u) << "the file types stay";
}

TEST_F(FileBrowserTest, DotEntriesStayHiddenUntilCtrlHShowsThemAndComeBackWithTheirState) {
    temp.Make(".cache/old.kinemoproj");
    temp.Make(".hidden.kinemoproj");
    temp.MakeFolder(".git");
    UIShellFolderNode& root = Reveal("");
    EXPECT_EQ(ChildTexts(root), (Texts{"a", "b", "c", "top.kinemoproj"})) << "hidden by default";
    EXPECT_EQ(root.FindChildFolder(u".cache"), nullptr);

    std::vector<bool> heard;
    browser->SetHiddenChanged([&](bool shown) { heard.push_back(shown); });
    moxui::ui::KeyEvent ctrlH;
    ctrlH.key = moxui::ui::Key::kCharacter;
    ctrlH.character = u'h';
    ctrlH.modifiers = moxui::ui::Modifiers(moxui::ui::kModControl);
    ASSERT_TRUE(browser->GetTrackView()->DispatchKeyEvent(ctrlH));
    EXPECT_TRUE(browser->GetShowHidden());
    EXPECT_EQ(ChildTexts(root),
              (Texts{".cache", ".git", "a", "b", "c", ".hidden.kinemoproj", "top.kinemoproj"}))
        << "shown in their places, the files still narrowed by type";

    // A file selected inside a hidden folder leaves the selection when the folder hides again.
    UIShellFolderNode& cache = Reveal(".cache");
    UIShellFileNode* old = cache.FindChildFile(u"old.kinemoproj");
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(Click(*browser, *old));
    UIShellFolderNode* a = root.FindChildFolder(u"a");
    spy->Clear();
    ASSERT_TRUE(browser->GetTrackView()->DispatchKeyEvent(ctrlH));
    EXPECT_FALSE(browser->GetShowHidden());
    EXPECT_EQ(ChildTexts(root), (Texts{"a", "b", "c", "top.kinemoproj"}));
    EXPECT_EQ(root.FindChildFolder(u"a"), a) << "the entries that stay are the same";
    EXPECT_TRUE(browser->SelectedFiles().empty());
    EXPECT_EQ(spy->Count(), 1u);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    // Set by the owner (a remembered choice): no call back, and a fresh tree follows it too.
    browser->SetShowHidden(true);
    browser->Reset();
    EXPECT_EQ(ChildTexts(Reveal("")).front(), ".cache");
    EXPECT_EQ(heard.size(), 2u);
}

// While hidden entries are hidden, a path named directly (typed, a file to select, a selection
// restored) brings its own hidden entries into view, and only those; a folder merely left open
// stays hidden.
TEST_F(FileBrowserTest, AHiddenPathNamedDirectlyShowsItsOwnEntriesAndNoOthers) {
    temp.Make(".config/app/cut.kinemoproj");
    temp.Make(".cache/old.kinemoproj");
    temp.Make(".draft.kinemoproj");
    temp.Make(".notes.txt");
    UIShellFolderNode& root = Reveal("");
    UIShellFileNode* cut =
        browser->RevealFile(File(temp.path / ".config" / "app" / "cut.kinemoproj"));
    ASSERT_NE(cut, nullptr);
    EXPECT_NE(browser->RevealFile(File(temp.path / ".draft.kinemoproj")), nullptr);
    EXPECT_EQ(browser->RevealFile(File(temp.path / ".notes.txt")), nullptr) << "not of the types";
    EXPECT_EQ(browser->RevealFolder(Dir(temp.path / ".cache"), false), nullptr);
    const Texts shown = {".config", "a", "b", "c", ".draft.kinemoproj", "top.kinemoproj"};
    EXPECT_EQ(ChildTexts(root), shown);
    EXPECT_FALSE(browser->GetShowHidden());
    ASSERT_TRUE(Click(*browser, *cut));

    // Showing and hiding the hidden entries again keeps what was named, and its selection.
    browser->SetShowHidden(true);
    browser->SetShowHidden(false);
    EXPECT_EQ(ChildTexts(root), shown);
    EXPECT_EQ(SelectedPaths(*browser),
              (std::vector<std::u16string>{PathOf(".config/app/cut.kinemoproj")}));

    // Restored: the selected file comes back with its hidden folders, the open .cache does not.
    moxcore::proplist::PropList settings;
    settings.SetUStringArray(UIShellTrackView::kExpandedFoldersKey, {PathOf(".cache")});
    settings.SetUStringArray(UIShellTrackView::kSelectedFilesKey,
                             {PathOf(".config/app/cut.kinemoproj")});
    vell::trackview::TrackView otherTrack;
    UIShellTrackView* restored = MakeBrowser(otherTrack);
    restored->SetFolderSettings(&settings);
    restored->RestoreSelectionState();
    EXPECT_EQ(SelectedPaths(*restored),
              (std::vector<std::u16string>{PathOf(".config/app/cut.kinemoproj")}));
    EXPECT_EQ(ChildTexts(RootFolder(*restored)),
              (Texts{".config", "a", "b", "c", "top.kinemoproj"}));
    EXPECT_TRUE(testsupport::TreeInvariantChecker::Check(*restored));
}

// Roots: the home folder and "/" unless a host set others.
class FileBrowserRootsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        savedHome = home != nullptr ? std::optional<std::string>(home) : std::nullopt;
    }
    void TearDown() override {
        if (savedHome) {
            ::setenv("HOME", savedHome->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }
    std::optional<std::string> savedHome;
    TempFolder temp;
};

TEST_F(FileBrowserRootsTest, DefaultRootsAreHomeAndTheTopUnlessAHostSetsItsOwn) {
    vell::trackview::TrackView track;
    UIShellTrackView browser(&track);
    const Dir top(u"/");

    ::setenv("HOME", temp.path.c_str(), 1);
    EXPECT_EQ(browser.GetRootFolders(), (std::vector<Dir>{Dir(temp.path), top}));
    ::setenv("HOME", "/", 1);
    EXPECT_EQ(browser.GetRootFolders(), (std::vector<Dir>{top})) << "home is the top: once";

    UIShellTrackView::SetDefaultRootFolders({Dir(temp.path)});
    EXPECT_EQ(browser.GetRootFolders(), (std::vector<Dir>{Dir(temp.path)})) << "a host's default";
    const Dir own(temp.path / "own");
    browser.SetRootFolders({own});
    EXPECT_EQ(browser.GetRootFolders(), (std::vector<Dir>{own})) << "the browser's own wins";

    browser.Reset();
    ASSERT_EQ(browser.GetRootEntry()->CountChildren(), 1u);
    EXPECT_EQ(
        dynamic_cast<UIShellFolderNode&>(*browser.GetRootEntry()->GetChildren()[0]).GetFolder(),
        own);
    EXPECT_EQ(browser.GetGeometry().RowCount(), 1u) << "the invisible top is no row";
}

TEST_F(FileBrowserTest, FolderStateIsSavedIntoAndRestoredFromTheSettings) {
    moxcore::proplist::PropList settings;
    browser->SaveSelectionState();  // without settings: nothing, and no failure
    browser->SetFolderSettings(&settings);
    EXPECT_EQ(browser->GetFolderSettings(), &settings);

    Reveal("a");
    UIShellFileNode* deep = browser->RevealFile(File(temp.path / "c" / "sub" / "deep.kinemoproj"));
    ASSERT_NE(deep, nullptr);
    Click(*browser, *deep);
    browser->SaveSelectionState();
    const auto* expanded = settings.GetUStringArray(UIShellTrackView::kExpandedFoldersKey);
    ASSERT_NE(expanded, nullptr);
    EXPECT_EQ(*expanded, (std::vector<std::u16string>{Dir(temp.path).GetPath(), PathOf("a"),
                                                      PathOf("c"), PathOf("c/sub")}));
    ASSERT_NE(settings.GetUStringArray(UIShellTrackView::kSelectedFilesKey), nullptr);

    vell::trackview::TrackView otherTrack;
    UIShellTrackView* restored = MakeBrowser(otherTrack);
    testsupport::SelectionSpy otherSpy(*restored->GetSelectionManager());
    restored->SetFolderSettings(&settings);
    restored->RestoreSelectionState();
    EXPECT_EQ(Rows(*restored), Rows());
    EXPECT_EQ(SelectedPaths(*restored),
              (std::vector<std::u16string>{PathOf("c/sub/deep.kinemoproj")}));
    EXPECT_EQ(otherSpy.Count(), 1u) << "listeners hear the restored selection";
    EXPECT_EQ(restored->GetFocusItem(), *restored->SelectedEntries().begin());
    EXPECT_TRUE(testsupport::TreeInvariantChecker::Check(*restored));
}

// Names are bytes: a folder and a file whose names are not UTF-8 (Latin-1 and a stray 0xFF) are
// saved in a form a settings file can hold, and restored to the same bytes.
TEST_F(FileBrowserTest, FolderStateWithNamesThatAreNotUtf8SurvivesTheSettingsFile) {
    const fs::path project = temp.Make("caf\xE9/\xC3\xA9t\xE9 \xFF.kinemoproj");
    temp.Make("\xC3\xA9/ok.kinemoproj");  // valid UTF-8: stored as it always was
    moxcore::proplist::PropList settings;
    settings.SetString("host.own", "kept");
    browser->SetFolderSettings(&settings);
    Reveal("\xC3\xA9");
    UIShellFileNode* file = browser->RevealFile(File(project));
    ASSERT_NE(file, nullptr);
    Click(*browser, *file);
    browser->SaveSelectionState();

    const auto* expanded = settings.GetUStringArray(UIShellTrackView::kExpandedFoldersKey);
    ASSERT_NE(expanded, nullptr);
    EXPECT_NE(std::find(expanded->begin(), expanded->end(), PathOf("\xC3\xA9")), expanded->end())
        << "a UTF-8 path is stored as the path itself";
    std::string xml;
    ASSERT_NO_THROW(xml = moxcore::proplist::WritePropList(settings));
    const moxcore::proplist::PropList read = moxcore::proplist::ReadPropList(xml);
    EXPECT_EQ(*read.GetString("host.own"), "kept");

    vell::trackview::TrackView otherTrack;
    UIShellTrackView* restored = MakeBrowser(otherTrack);
    moxcore::proplist::PropList reread = read;
    restored->SetFolderSettings(&reread);
    restored->RestoreSelectionState();
    ASSERT_EQ(restored->SelectedFiles().size(), 1u) << xml;
    EXPECT_EQ(restored->SelectedFiles()[0].GetFSPath().native(), project.native());
    EXPECT_EQ(Rows(*restored), Rows());
    EXPECT_TRUE(
        RootFolder(*restored).FindChildFolder(File(project.parent_path()).GetName())->IsExpanded());
}

TEST_F(FileBrowserTest, RestoringSkipsWhatNoLongerExistsOrShows) {
    moxcore::proplist::PropList settings;
    settings.SetUStringArray(UIShellTrackView::kExpandedFoldersKey,
                             {PathOf("gone"), PathOf("c/sub"), u"/elsewhere/entirely"});
    settings.SetUStringArray(
        UIShellTrackView::kSelectedFilesKey,
        {PathOf("c/sub/missing.kinemoproj"), PathOf("a/notes.txt"), PathOf("top.kinemoproj")});
    browser->SetFolderSettings(&settings);
    browser->RestoreSelectionState();
    EXPECT_EQ(SelectedPaths(*browser), (std::vector<std::u16string>{PathOf("top.kinemoproj")}))
        << "the first saved file that still shows";
    EXPECT_TRUE(RootFolder().FindChildFolder(u"c")->FindChildFolder(u"sub")->IsExpanded());

    moxcore::proplist::PropList empty;
    browser->SetFolderSettings(&empty);
    browser->Reset();
    browser->RestoreSelectionState();  // keys missing: nothing to do
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_TRUE(browser->SelectedFiles().empty());
}

TEST_F(FileBrowserTest, AFolderThatCannotBeReadShowsNoChildrenAndNoError) {
    const fs::path locked = temp.MakeFolder("locked");
    temp.Make("locked/inside.kinemoproj");
    temp.MakeFolder("vanished");
    temp.MakeFolder("replaced");
    UIShellFolderNode& fresh = Reveal("");
    ASSERT_NE(fresh.FindChildFolder(u"vanished"), nullptr);
    fs::remove(temp.path / "vanished");
    fs::remove(temp.path / "replaced");
    temp.Make("replaced");  // now a file where the folder was
    fs::permissions(locked, fs::perms::none);
    const bool lockHolds = ::access(locked.c_str(), R_OK) != 0;  // not for a superuser

    std::vector<std::u16string> names{u"vanished", u"replaced"};
    if (lockHolds) {
        names.push_back(u"locked");
    }
    for (const std::u16string& name : names) {
        SCOPED_TRACE(Utf8(name));
        UIShellFolderNode* folder = fresh.FindChildFolder(name);
        ASSERT_NE(folder, nullptr);
        EXPECT_NO_THROW(browser->ExpandNode(folder));
        EXPECT_EQ(folder->CountChildren(), 0u);
        EXPECT_FALSE(folder->CanExpand());
    }
    EXPECT_TRUE(vell::uisupport::AlertLog::Get().empty()) << "nothing is reported";
}

TEST_F(FileBrowserTest, AFileNameThatIsNotUtf8StillShowsAndNamesItsFile) {
    const fs::path odd = temp.path / "odd";
    fs::create_directories(odd);
    const std::string bytes = std::string("caf\xe9-\xff") + ".kinemoproj";  // Latin-1, not UTF-8
    std::ofstream(odd / bytes) << "x";
    UIShellFolderNode& folder = Reveal("odd");
    ASSERT_EQ(folder.CountChildren(), 1u);
    auto& file = dynamic_cast<UIShellFileNode&>(*folder.GetChildren()[0]);
    std::u16string text;
    file.GetNodeText(0, text);
    EXPECT_EQ(text, u"caf\uFFFD-\uFFFD.kinemoproj");
    EXPECT_TRUE(file.GetFile().Exists()) << "the path still reaches the file";
    EXPECT_EQ(file.GetFile().GetFSPath(), odd / bytes);
    Click(*browser, file);
    ASSERT_EQ(browser->SelectedFiles().size(), 1u);
    EXPECT_EQ(browser->SelectedFiles()[0].GetFSPath().filename().native(), bytes);
}

}  // namespace

namespace {

// Folder entries take their file-type filter as data: in a tree that is no file browser they
// show what the filter they were given matches, follow its changes on RefilterFiles, and show
// every file without one.
class FolderEntryTest : public ::testing::Test {
protected:
    FolderEntryTest() {
        for (const char* file : {"x.kinemoproj", "y.vireoproj", "notes.txt"}) {
            temp.Make(file);
        }
        tree = static_cast<vell::testing::TestTree*>(
            trackView.InstallOverlay(std::make_unique<vell::testing::TestTree>(&trackView), false));
        junction.emplace(*tree->GetSelectionManager());
        checker.emplace(*tree);
    }

    UIShellFolderNode& Show(std::shared_ptr<const vell::sharedui::FileTypeFilter> filter) {
        tree->nextRoot = new vell::sharedui::UIShellRootNode(
            *junction, tree, &trackView,
            {{Dir(temp.path), {}, vell::sharedui::Place::Kind::kFolder}}, std::move(filter));
        tree->BuildHierarchy();
        auto& folder = dynamic_cast<UIShellFolderNode&>(*tree->GetRootEntry()->GetChildren()[0]);
        tree->ExpandNode(&folder);
        return folder;
    }
    static Texts Files(const UIShellFolderNode& folder) {
        Texts names;
        for (const auto& child : folder.GetChildren()) {
            std::u16string text;
            child->GetNodeText(0, text);
            names.push_back(Utf8(text));
        }
        return names;
    }

    TempFolder temp;
    // The tree's selection, which its entries ask; it outlives the tree and so the entries.
    std::optional<vell::sharedui::UIShellSelectionJunction> junction;
    vell::trackview::TrackView trackView;
    vell::testing::TestTree* tree = nullptr;  // owned by trackView
    std::optional<testsupport::TreeInvariantChecker> checker;
};

TEST_F(FolderEntryTest, ShowsWhatItsFilterMatchesAndFollowsItsChanges) {
    auto filter = std::make_shared<vell::sharedui::FileTypeFilter>();
    filter->Add(u".KINEMOPROJ", true);
    UIShellFolderNode& folder = Show(filter);
    EXPECT_EQ(Files(folder), (Texts{"x.kinemoproj"}));
    filter->Clear();
    filter->Add(u".vireoproj", false);
    folder.RefilterFiles();
    EXPECT_EQ(Files(folder), (Texts{"y.vireoproj"}));
    filter->Clear();
    folder.RefilterFiles();
    EXPECT_TRUE(Files(folder).empty()) << "an empty filter matches no file";
}

TEST_F(FolderEntryTest, WithoutAFilterEveryFileShows) {
    EXPECT_EQ(Files(Show(nullptr)), (Texts{"notes.txt", "x.kinemoproj", "y.vireoproj"}));
}

}  // namespace
