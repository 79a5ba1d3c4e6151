#pragma once

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/SourceRootNode.h"
#include "moxcore/filesupport/File.h"
#include "moxcore/utility/Guid.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/ui/UI_Dialog.h"
#include "support/BackendAlertPresenter.h"
#include "support/TreeInvariantChecker.h"
#include "tessel/TesselTestSupport.h"
#include "tesselui/ImportTypes.h"
#include "tesselui/TesselTrackView.h"
#include "vell/sharedui/UIShellTrackView.h"
#include "vell/trackview/MOXPlatformView.h"

namespace tesselui::testing {

// One item of a project file written by a test: type 0 a source, 1 a container, anything
// else an item the tree must leave out.
struct TestItem {
    std::int32_t type = 0;
    std::string name;
    std::vector<TestItem> children = {};
};

inline TestItem Source(std::string name) {
    return {0, std::move(name)};
}
inline TestItem Bin(std::string name, std::vector<TestItem> children = {}) {
    return {1, std::move(name), std::move(children)};
}

// Writes project files into a fresh folder. Every item gets its own guid, kept by name.
class ProjectWriter {
public:
    // `withRoot` false writes a project without a top container.
    moxcore::filesupport::File Write(const std::string& fileName,
                                     const std::vector<TestItem>& items, bool withRoot = true);
    moxcore::utility::Guid GuidOf(const std::string& itemName) const;
    const tesseltest::TempDir& Folder() const { return folder; }

private:
    tesseltest::TempDir folder;
    std::map<std::string, moxcore::utility::Guid> guids;
    std::uint32_t nextGuid = 1;
};

// A window on the headless backend with the file browser on the left and the source tree on
// the right, both built, over the two built-in servers (Kinemo ".kinemoproj", Vireo
// ".vireoproj"). Events go through the window as a person's would (HeadlessDriver). Fault rules
// and call counters of the link service start afresh in each test (the test main resets them).
// Both trees have an invariant checker from their installation on.
class SourceTreeFixture : public ::testing::Test {
public:
    static constexpr float kPaneWidth = 300.0f;
    static constexpr float kPaneHeight = 400.0f;

protected:
    using Entry = vell::hierarchyview::HierarchyEntryBase;

    SourceTreeFixture();
    ~SourceTreeFixture() override;

    // Projects still open on the two servers.
    std::size_t OpenProjects() const;

    // The tree's rows in order, "name" indented by two spaces per level.
    std::vector<std::string> Rows() const;
    // The shown entry at a path of names joined by "/"; fails the test when there is none.
    Entry* EntryAt(const std::string& path) const;
    // The root's children; the root itself is no row.
    std::size_t TopCount() const;

    // Clicks, twisty clicks and double-clicks on the tree's rows, in window coordinates.
    void ClickRow(const std::string& path, moxui::ui::Modifiers modifiers = {});
    void ClickTwisty(const std::string& path);
    bool DoubleClickRow(const std::string& path);
    // A double-click below the last row.
    bool DoubleClickBelowRows();

    // Selects `file` in the file browser with a click on its row (its folder revealed first).
    void ClickFileInBrowser(const moxcore::filesupport::File& file);

    // Runs the backend's posted tasks until no background work is pending, as the driver does
    // after each event; for calls made on the tree directly.
    void Settle();

    // The root entry of the tree, or null before a build.
    SourceRootNode* Root() const;
    // Destroys the tree (its root closes its project) ahead of the rest of the window.
    void DestroyTree();

    void TearDown() override;
    // What TearDown expects open on the servers once the tree is gone.
    std::size_t openAfterTree = 0;

    ProjectWriter projects;
    ServerList servers;
    moxui::backend::HeadlessBackend backend;
    moxui::backend::ScopedDisplayBackend currentBackend{backend};
    testsupport::BackendAlertPresenter alerts{backend};
    boost::intrusive_ptr<moxui::ui::UI_Dialog> window;
    boost::intrusive_ptr<vell::trackview::MOXPlatformView> browserPane;
    boost::intrusive_ptr<vell::trackview::MOXPlatformView> treePane;
    vell::sharedui::UIShellTrackView* browser = nullptr;  // owned by browserPane's track view
    TesselTrackView* tree = nullptr;                      // owned by treePane's track view
    std::optional<testsupport::TreeInvariantChecker> browserChecker;
    std::optional<testsupport::TreeInvariantChecker> treeChecker;
    std::unique_ptr<moxui::backend::HeadlessDriver> driver;
};

}  // namespace tesselui::testing
