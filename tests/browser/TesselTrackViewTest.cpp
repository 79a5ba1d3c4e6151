// The source track view: reading the selection back, double-clicks and their handler,
// building, and opening a given project.
#include <gtest/gtest.h>

#include <filesystem>

#include "browser/ContainerNode.h"
#include "browser/ItemNode.h"
#include "support/SourceTreeFixture.h"
#include "tessel/ErrorCodes.h"
#include "tessel/Faults.h"
#include "vell/sharedui/UIShellFileNode.h"

namespace tesselui::testing {
namespace {

using moxcore::filesupport::File;
using moxcore::utility::Guid;
using tessel::faults::GetCallCount;
using Strings = std::vector<std::string>;

// Passed to ClickRow so that a click adds a row to the selection instead of replacing it.
const moxui::ui::Modifiers kCtrl{moxui::ui::kModControl};

// A handler that counts its calls and tells when it is deleted.
class CountingHandler : public DoubleClickCallback {
public:
    // Both references must outlive the handler, because the destructor writes through one of them.
    // Keeping the results outside the object lets a test read them after the view has deleted it.
    CountingHandler(int& calls, bool& deleted) : calls(calls), deleted(deleted) {}
    ~CountingHandler() override { deleted = true; }
    void operator()() override { ++calls; }

private:
    int& calls;
    bool& deleted;
};

// The project written here has three top entries, Bin, One and Two, with Inside one level down in
// Bin. Nothing is open until a test calls Show(), which clicks the file in the browser, so each
// test can set up faults or handlers first.
class TesselTrackViewTest : public SourceTreeFixture {
protected:
    TesselTrackViewTest() {
        file = projects.Write("Show.kinemoproj",
                              {Bin("Bin", {Source("Inside")}), Source("One"), Source("Two")});
    }
    void Show() { ClickFileInBrowser(file); }

    File file;
    // Outlive the handlers, which the view deletes as late as its own destruction.
    int calls = 0;
    int secondCalls = 0;
    bool deleted = false;
    bool secondDeleted = false;
};

// GetSourceData in its cases. Each starts from outputs that already hold something.
class GetSourceDataTest : public TesselTrackViewTest {
protected:
    GetSourceDataTest() {
        // This earlier entry makes a cleared or replaced list distinguishable from one that was
        // left alone or appended to.
        selection.emplace_back(Guid("0f000000-0000-4000-8000-000000000000"), u"Before");
    }

    bool Read() { return tree->GetSourceData(outFile, selection); }
    Strings Names() const {
        Strings names;
        for (const auto& [guid, name] : selection) {
            // Each UTF-16 unit is narrowed to one char, so this works only for the ASCII names
            // used in these tests.
            names.push_back(std::string(name.begin(), name.end()));
        }
        return names;
    }

    File outFile{u"/preset"};
    SourceSelection selection;
};

TEST_F(GetSourceDataTest, NothingSelectedLeavesBothOutputs) {
    Show();
    EXPECT_FALSE(Read());
    EXPECT_EQ(outFile, File(u"/preset"));
    EXPECT_EQ(Names(), Strings{"Before"});
}

TEST_F(GetSourceDataTest, OnlyContainersGiveFalseButTheProjectFile) {
    Show();
    ClickRow("Bin");
    EXPECT_FALSE(Read());
    // The file is set although the call returns false: a selected container is enough to name its
    // project, while the result says whether any source was delivered.
    EXPECT_EQ(outFile, file);
    EXPECT_EQ(Names(), Strings{"Before"});
}

TEST_F(GetSourceDataTest, SourcesAreAppendedInSelectionOrderAndContainersSkipped) {
    Show();
    ClickTwisty("Bin");
    // The clicks run against the tree order, where Inside stands above Two, so the expected list
    // can only come from the order of selection. Bin is clicked between the two sources to show
    // that a skipped container does not end the reading.
    ClickRow("Two");
    ClickRow("Bin", kCtrl);
    ClickRow("Bin/Inside", kCtrl);

    EXPECT_TRUE(Read());
    EXPECT_EQ(outFile, file);
    EXPECT_EQ(Names(), (Strings{"Before", "Two", "Inside"}));
    // The first element is the seeded "Before", so the one after it is the first source appended.
    EXPECT_EQ(std::next(selection.begin())->first, projects.GuidOf("Two"));
    EXPECT_EQ(selection.back().first, projects.GuidOf("Inside"));
}

TEST_F(GetSourceDataTest, AProjectFileGoneFromDiskGivesFalseWithTheFileSet) {
    Show();
    ClickRow("One");
    // The row stays selected and the project stays open; only the file on disk disappears between
    // the selection and the reading.
    std::filesystem::remove(file.GetFSPath());

    EXPECT_FALSE(Read());
    EXPECT_EQ(outFile, file);
    EXPECT_EQ(Names(), Strings{"Before"});
    openAfterTree = 1;  // a project whose file is gone is not closed
}

TEST_F(GetSourceDataTest, AProjectThatFailedToOpenGivesFalse) {
    // Call counters start at zero in each test and nothing has been opened yet, so call 1 is the
    // open that Show() causes.
    tessel::faults::Inject("Server.OpenProject", 1, tessel::errors::kFileNotFound);
    Show();
    EXPECT_FALSE(Read());
    EXPECT_EQ(Names(), Strings{"Before"});
}

TEST_F(TesselTrackViewTest, IsSourceNodeIsTrueForSourceEntriesOnly) {
    Show();
    EXPECT_TRUE(tree->IsSourceNode(EntryAt("One")));
    EXPECT_FALSE(tree->IsSourceNode(EntryAt("Bin")));
    EXPECT_FALSE(tree->IsSourceNode(Root()));
    EXPECT_FALSE(tree->IsSourceNode(nullptr));
    // The argument is an entry of the other tree, the file browser, so the check must hold for
    // entries that this view did not create.
    EXPECT_FALSE(tree->IsSourceNode(browser->RevealFile(file)));
}

struct DoubleClickCase {
    const char* label;
    const char* row;  // null: empty space
    bool withHandler;
    bool handled;
};

class DoubleClickTest : public TesselTrackViewTest,
                        public ::testing::WithParamInterface<DoubleClickCase> {};

// The view is called directly, so the point is in its own coordinates and needs no shift by the
// pane's position. Three rows are shown, which puts a point at 20 row heights well below the last
// one.
TEST_P(DoubleClickTest, OnlyASourceWithAHandlerIsHandled) {
    Show();
    if (GetParam().withHandler) {
        std::unique_ptr<DoubleClickCallback> handler(new CountingHandler(calls, deleted));
        tree->SetDoubleClickHandler(handler);
    }
    const auto& geometry = tree->GetGeometry();
    const moxcore::geom::PointF point =
        GetParam().row != nullptr ? geometry.RowClickPoint(EntryAt(GetParam().row))
                                  : moxcore::geom::PointF{10.0f, 20 * geometry.GetRowHeight()};

    // Not selected first: selection does not matter.
    EXPECT_EQ(tree->DoDoubleClick(moxui::ui::Modifiers{}, point), GetParam().handled);
    // In the case without a handler the counter stays at 0 because no CountingHandler was ever
    // created.
    EXPECT_EQ(calls, GetParam().handled ? 1 : 0);
    EXPECT_EQ(tree->NumSelectedEntries(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, DoubleClickTest,
                         ::testing::Values(DoubleClickCase{"Source", "One", true, true},
                                           DoubleClickCase{"SourceNoHandler", "One", false, false},
                                           DoubleClickCase{"Container", "Bin", true, false},
                                           DoubleClickCase{"EmptySpace", nullptr, true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TesselTrackViewTest, DoubleClicksThroughTheWindow) {
    Show();
    std::unique_ptr<DoubleClickCallback> handler(new CountingHandler(calls, deleted));
    tree->SetDoubleClickHandler(handler);

    DoubleClickRow("Two");
    EXPECT_EQ(calls, 1);
    // A container the view declines is expanded by the tree itself.
    DoubleClickRow("Bin");
    // The count stays at 1 because the handler is not called for Bin. The expansion also puts
    // Inside on a row, which the next double-click needs.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Rows(), (Strings{"Bin", "  Inside", "One", "Two"}));
    DoubleClickRow("Bin/Inside");
    EXPECT_EQ(calls, 2);
    DoubleClickBelowRows();
    EXPECT_EQ(calls, 2);
}

TEST_F(TesselTrackViewTest, SetDoubleClickHandlerOwnsReplacesAndRemoves) {
    Show();
    int& firstCalls = calls;
    bool& firstDeleted = deleted;
    // The raw pointer is kept so that the same object can be offered a second time once the view
    // owns it.
    auto* firstHandler = new CountingHandler(firstCalls, firstDeleted);
    std::unique_ptr<DoubleClickCallback> handing(firstHandler);
    tree->SetDoubleClickHandler(handing);
    // The setter takes the unique_ptr by reference and empties it, which is how ownership passes
    // to the view.
    EXPECT_EQ(handing, nullptr);

    // The installed object handed in again: kept, nothing deleted.
    handing.reset(firstHandler);
    // At this point both `handing` and the view own the same object. The view has to recognise its
    // own handler here, since deleting the old one before storing the new would leave it with a
    // dead pointer.
    tree->SetDoubleClickHandler(handing);
    // With release() instead of a plain comparison, `handing` gives up the object even if the
    // expectation fails, so it cannot be deleted twice.
    EXPECT_EQ(handing.release(), nullptr);
    EXPECT_FALSE(firstDeleted);
    const auto point = tree->GetGeometry().RowClickPoint(EntryAt("One"));
    EXPECT_TRUE(tree->DoDoubleClick(moxui::ui::Modifiers{}, point));
    EXPECT_EQ(firstCalls, 1);

    handing.reset(new CountingHandler(secondCalls, secondDeleted));
    tree->SetDoubleClickHandler(handing);
    // The replaced handler dies during the call, not later with the view.
    EXPECT_TRUE(firstDeleted);
    EXPECT_TRUE(tree->DoDoubleClick(moxui::ui::Modifiers{}, point));
    EXPECT_EQ(secondCalls, 1);

    std::unique_ptr<DoubleClickCallback> empty;
    tree->SetDoubleClickHandler(empty);
    EXPECT_TRUE(secondDeleted);
    EXPECT_FALSE(tree->DoDoubleClick(moxui::ui::Modifiers{}, point));
    // One call reached each handler, and the double-click after the removal added none.
    EXPECT_EQ(firstCalls + secondCalls, 2);
}

TEST_F(TesselTrackViewTest, DestroyingTheViewDeletesItsHandlerAndClosesTheProject) {
    Show();
    std::unique_ptr<DoubleClickCallback> handler(new CountingHandler(calls, deleted));
    tree->SetDoubleClickHandler(handler);
    ASSERT_EQ(OpenProjects(), 1u);

    DestroyTree();

    // The flag is a member of the test, so it can still be read after the view and its handler are
    // gone.
    EXPECT_TRUE(deleted);
    EXPECT_EQ(OpenProjects(), 0u);
}

TEST_F(TesselTrackViewTest, ASecondBuildReplacesTheTreeAndClosesTheShownProject) {
    Show();
    ClickRow("One");
    tree->BuildHierarchy();

    // The new root exists but has no children: building again does not reopen the project that was
    // shown.
    EXPECT_EQ(TopCount(), 0u);
    EXPECT_NE(Root(), nullptr);
    EXPECT_EQ(tree->NumSelectedEntries(), 0u);
    EXPECT_EQ(OpenProjects(), 0u);
}

// A view the fixture does not build, in a pane of its own.
class UnbuiltViewTest : public TesselTrackViewTest {
protected:
    // This view gets a selection manager of its own, so clicks in the fixture's browser do not
    // reach it and only OpenProject can give it a project. The `true` makes it single-select,
    // unlike the fixture's tree.
    UnbuiltViewTest() {
        vell::trackview::TrackView& track = *pane->GetTrackView();
        view = static_cast<TesselTrackView*>(track.InstallOverlay(
            std::make_unique<TesselTrackView>(servers, &track, fileManager, true), false));
    }
    void TearDown() override {
        // This must come before the base TearDown, which counts the open projects; members are
        // destroyed only after TearDown, too late for that count.
        pane.reset();  // its view's root closes its project
        TesselTrackViewTest::TearDown();
    }

    // Declared before `pane`, so it is destroyed after the view that was constructed with it.
    vell::selection::Manager fileManager;
    boost::intrusive_ptr<vell::trackview::MOXPlatformView> pane{
        new vell::trackview::MOXPlatformView};
    TesselTrackView* view = nullptr;  // owned by pane's track view
};

TEST_F(UnbuiltViewTest, BeforeBuildingThereIsNoRootAndOpenProjectDoesNothing) {
    EXPECT_EQ(view->GetRootEntry(), nullptr);
    view->OpenProject(file);
    Settle();
    EXPECT_EQ(view->GetRootEntry(), nullptr);
    EXPECT_EQ(OpenProjects(), 0u);
    File out;
    SourceSelection selection;
    EXPECT_FALSE(view->GetSourceData(out, selection));
    EXPECT_TRUE(view->IsSingleSelect());
    EXPECT_FALSE(tree->IsSingleSelect());
}

TEST_F(UnbuiltViewTest, OpenProjectShowsTheFileAndASecondOneReplacesIt) {
    view->BuildHierarchy();
    view->OpenProject(file);
    Settle();
    ASSERT_NE(view->GetRootEntry(), nullptr);
    // Only direct children count: Bin, One and Two, but not Inside.
    EXPECT_EQ(view->GetRootEntry()->CountChildren(), 3u);
    EXPECT_EQ(OpenProjects(), 1u);

    // The other extension belongs to the second server, so the count of 1 below shows that the
    // first server's project was closed as well.
    const File other = projects.Write("Other.vireoproj", {Source("Only")});
    view->OpenProject(other);
    Settle();
    EXPECT_EQ(view->GetRootEntry()->CountChildren(), 1u);
    EXPECT_EQ(OpenProjects(), 1u);
    File shown;
    EXPECT_TRUE(dynamic_cast<SourceRootNode&>(*view->GetRootEntry()).GetProjectFile(shown));
    EXPECT_EQ(shown, other);

    // From here on `view` dangles. The reset in TearDown then finds an empty pointer and does
    // nothing.
    pane.reset();
    EXPECT_EQ(OpenProjects(), 0u);
}

TEST_F(UnbuiltViewTest, ASingleSelectViewKeepsOneEntrySelected) {
    view->BuildHierarchy();
    view->OpenProject(file);
    Settle();
    const auto& children = view->GetRootEntry()->GetChildren();
    // Indices 1 and 2 are One and Two. The same pair of calls on the fixture's tree further down
    // leaves two entries selected, so the difference comes from the view's mode.
    view->DoSelectEntry(children[1].get(), true);
    view->DoSelectEntry(children[2].get(), true);
    EXPECT_EQ(view->NumSelectedEntries(), 1u);

    Show();
    tree->DoSelectEntry(EntryAt("One"), true);
    tree->DoSelectEntry(EntryAt("Two"), true);
    EXPECT_EQ(tree->NumSelectedEntries(), 2u);
}

}  // namespace
}  // namespace tesselui::testing
