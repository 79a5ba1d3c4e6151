/*
 * Writes small project files, builds a window with a file browser beside a source tree, and drives
 * both with simulated input. A click on a file in the browser reaches the tree through the
 * selection manager the two share, and the tree then opens the project on one of the servers.
 * Helpers find entries by name, take their position from the tree's geometry and shift it into
 * window coordinates before handing it to the driver. The tree has to be destroyed before the open
 * projects are counted, since its root closes its project.
 */
#include "support/SourceTreeFixture.h"

#include <cstdio>
#include <sstream>

#include "moxcore/proplist/PropList.h"
#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/UnicodeString.h"
#include "support/OpenProjects.h"
#include "tessel/BuiltInServers.h"
#include "vell/hierarchyview/HierarchyGeometry.h"
#include "vell/sharedui/UIShellFileNode.h"

namespace tesselui::testing {

namespace {

using moxcore::proplist::PropList;

// Numbers the items in depth-first order, a container before its children, and the counter runs on
// across files. For a first file with Bin holding Inside, followed by One and Two, the guids begin
// with 00000001 for Bin, 00000002 for Inside, 00000003 for One and 00000004 for Two.
void WriteChildren(const std::vector<TestItem>& items, PropList& children,
                   std::map<std::string, moxcore::utility::Guid>& guids, std::uint32_t& nextGuid) {
    children.SetUInt32("count", static_cast<std::uint32_t>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TestItem& item = items[i];
        // A guid's text has 36 characters and a terminator, so 40 is enough even when the counter
        // needs all eight digits.
        char text[40];
        std::snprintf(text, sizeof text, "%08x-0000-4000-8000-000000000000", nextGuid++);
        const moxcore::utility::Guid guid(text);
        // A name used twice, in one file or in two files of the same writer, keeps only its last
        // guid, so items looked up with GuidOf need distinct names.
        guids[item.name] = guid;
        PropList& entry = children.SetList("child-" + std::to_string(i));
        entry.SetInt32("type", item.type);
        entry.SetUString("name", moxcore::utility::UTF8to16(item.name));
        entry.SetString("guid", guid.ToString());
        // Children given to an item of another type are not written. An empty container still gets
        // its list, with a count of 0.
        if (item.type == 1) {
            WriteChildren(item.children, entry.SetList("children"), guids, nextGuid);
        }
    }
}

std::string NameOf(const vell::hierarchyview::HierarchyEntryBase& entry) {
    std::u16string name;
    entry.GetNodeText(0, name);
    return moxcore::utility::UTF16to8(name);
}

}  // namespace

moxcore::filesupport::File ProjectWriter::Write(const std::string& fileName,
                                                const std::vector<TestItem>& items, bool withRoot) {
    PropList top;
    top.SetUInt32("TesselProject", 1);
    if (withRoot) {
        PropList& root = top.SetList("root");
        root.SetInt32("type", 1);
        WriteChildren(items, root.SetList("children"), guids, nextGuid);
    }
    const moxcore::filesupport::File file(folder.Path() / fileName);
    moxcore::proplist::WritePropListFile(top, file);
    return file;
}

// An unknown name fails the test but still returns a default guid, because a fatal assertion
// cannot be used in a function that returns a value.
moxcore::utility::Guid ProjectWriter::GuidOf(const std::string& itemName) const {
    const auto found = guids.find(itemName);
    EXPECT_NE(found, guids.end()) << "no item " << itemName;
    return found != guids.end() ? found->second : moxcore::utility::Guid();
}

SourceTreeFixture::SourceTreeFixture() {
    for (const tessel::Server& server : tessel::GetBuiltInServers()) {
        // The number is the server's position in the list: the size is read before the element is
        // added, giving 0 for the first and 1 for the second.
        servers.emplace_back(server, static_cast<std::int32_t>(servers.size()));
    }

    window.reset(new moxui::ui::UI_Dialog);
    window->UI_SetLocalRectF({0, 0, 2 * kPaneWidth, kPaneHeight});
    browserPane.reset(new vell::trackview::MOXPlatformView);
    treePane.reset(new vell::trackview::MOXPlatformView);
    window->AddChild(browserPane);
    window->AddChild(treePane);
    browserPane->UI_SetLocalRectF({0, 0, kPaneWidth, kPaneHeight});
    treePane->UI_SetLocalRectF({kPaneWidth, 0, kPaneWidth, kPaneHeight});

    vell::trackview::TrackView& browserTrack = *browserPane->GetTrackView();
    browser = static_cast<vell::sharedui::UIShellTrackView*>(browserTrack.InstallOverlay(
        std::make_unique<vell::sharedui::UIShellTrackView>(&browserTrack), false));
    browserChecker.emplace(*browser);
    browser->SetRootFolders({moxcore::filesupport::Dir(projects.Folder().Path())});
    browser->AddFileType(u".kinemoproj", false);
    browser->AddFileType(u".vireoproj", false);
    browser->BuildHierarchy();

    vell::trackview::TrackView& treeTrack = *treePane->GetTrackView();
    // The browser has to exist by now, because its selection manager is what tells this tree which
    // file was picked.
    tree = static_cast<TesselTrackView*>(
        treeTrack.InstallOverlay(std::make_unique<TesselTrackView>(
                                     servers, &treeTrack, *browser->GetSelectionManager(), false),
                                 false));
    treeChecker.emplace(*tree);
    tree->BuildHierarchy();

    driver = std::make_unique<moxui::backend::HeadlessDriver>(*window);
}

SourceTreeFixture::~SourceTreeFixture() {
    // Does nothing when TearDown has already removed the tree.
    DestroyTree();
    // The driver was constructed on the window, so it goes first.
    driver.reset();
    window.reset();
}

void SourceTreeFixture::TearDown() {
    DestroyTree();
    EXPECT_EQ(OpenProjects(), openAfterTree) << "projects left open once the tree is gone";
}

void SourceTreeFixture::DestroyTree() {
    if (tree != nullptr) {
        // Removing the overlay hands its ownership back, and `removed` deletes it at the end of
        // this block, after `tree` has been cleared. Later calls see null and do nothing, but
        // Rows, EntryAt and TopCount need a live tree.
        const std::unique_ptr<vell::trackview::Overlay> removed =
            treePane->GetTrackView()->RemoveOverlay(tree);
        tree = nullptr;
    }
}

std::size_t SourceTreeFixture::OpenProjects() const {
    return testsupport::OpenProjects(servers);
}

std::vector<std::string> SourceTreeFixture::Rows() const {
    std::vector<std::string> rows;
    const vell::hierarchyview::HierarchyGeometry& geometry = tree->GetGeometry();
    for (auto it = geometry.begin(); it != geometry.end(); ++it) {
        // An entry at depth 0 gives "Bin", one at depth 1 gives "  Inside".
        rows.push_back(std::string(2 * geometry.Depth(*it), ' ') + NameOf(**it));
    }
    return rows;
}

// Walks down one name at a time: for "Bin/Inside" it finds Bin among the root's children, then
// Inside among Bin's. Of siblings with equal names the first wins, and an empty path gives the
// root. A missing name ends the walk with null and a recorded failure, so callers still have to
// check the result.
SourceTreeFixture::Entry* SourceTreeFixture::EntryAt(const std::string& path) const {
    Entry* entry = tree->GetRootEntry().get();
    std::istringstream names(path);
    std::string name;
    while (entry != nullptr && std::getline(names, name, '/')) {
        Entry* next = nullptr;
        for (const Entry::Ptr& child : entry->GetChildren()) {
            if (NameOf(*child) == name) {
                next = child.get();
                break;
            }
        }
        entry = next;
    }
    EXPECT_NE(entry, nullptr) << "no entry " << path;
    return entry;
}

std::size_t SourceTreeFixture::TopCount() const {
    const Entry* root = tree->GetRootEntry().get();
    return root != nullptr ? root->CountChildren() : 0;
}

namespace {

// The tree's pane begins at x = 300 in the window, so a point at (10, 5) in the tree becomes (310,
// 5).
moxcore::geom::PointF InTreePane(moxcore::geom::PointF point) {
    return {point.x + SourceTreeFixture::kPaneWidth, point.y};
}

}  // namespace

void SourceTreeFixture::ClickRow(const std::string& path, moxui::ui::Modifiers modifiers) {
    Entry* entry = EntryAt(path);
    // A fatal assertion leaves only this helper; the calling test goes on after it.
    ASSERT_NE(entry, nullptr);
    driver->Click(InTreePane(tree->GetGeometry().RowClickPoint(entry)), modifiers);
}

void SourceTreeFixture::ClickTwisty(const std::string& path) {
    Entry* entry = EntryAt(path);
    ASSERT_NE(entry, nullptr);
    const moxcore::geom::RectF twisty = tree->GetGeometry().TwistyRect(entry);
    driver->Click(InTreePane({twisty.left + twisty.width / 2, twisty.top + twisty.height / 2}));
}

bool SourceTreeFixture::DoubleClickRow(const std::string& path) {
    Entry* entry = EntryAt(path);
    if (entry == nullptr) {
        return false;
    }
    return driver->DoubleClick(InTreePane(tree->GetGeometry().RowClickPoint(entry)));
}

bool SourceTreeFixture::DoubleClickBelowRows() {
    // With three rows this is five row heights down, clear of the last row's bottom edge at three.
    const float below =
        static_cast<float>(tree->GetGeometry().RowCount() + 2) * tree->GetGeometry().GetRowHeight();
    return driver->DoubleClick(InTreePane({kPaneWidth / 2, below}));
}

void SourceTreeFixture::ClickFileInBrowser(const moxcore::filesupport::File& file) {
    vell::sharedui::UIShellFileNode* node = browser->RevealFile(file);
    ASSERT_NE(node, nullptr) << "the browser does not show " << file.GetFSPath();
    // No shift is needed here, because the browser's pane starts at the window's origin.
    driver->Click(browser->GetGeometry().RowClickPoint(node));
}

void SourceTreeFixture::Settle() {
    driver->Settle();
}

SourceRootNode* SourceTreeFixture::Root() const {
    return tree != nullptr ? dynamic_cast<SourceRootNode*>(tree->GetRootEntry().get()) : nullptr;
}

}  // namespace tesselui::testing
