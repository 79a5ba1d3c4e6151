#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/FakeEntry.h"
#include "support/PresetRootTree.h"
#include "support/SelectionSpy.h"
#include "support/TreeInvariantChecker.h"
#include "vell/hierarchyview/TreeControlBase.h"
#include "vell/trackview/PlatformView.h"
#include "vell/trackview/TrackView.h"

namespace vell::testing {

using testsupport::FakeEntry;
using testsupport::SelectionSpy;

// A platform view that records what its track view asks of it.
class RecordingPlatformView : public trackview::PlatformView {
public:
    trackview::TrackView* GetTrackView() const override { return trackView; }
    const moxui::pictor::SupplierInterface* GetDrawSupplier() const override { return nullptr; }
    void TrackContentSizeChanged(const moxcore::geom::PointF& size) override {
        contentSize = size;
        ++contentSizeChanges;
    }
    void ScrollTrackRectIntoView(const moxcore::geom::RectF& rect) override {
        scrolledTo = rect;
        contentSizeWhenScrolled = contentSize;
    }
    void TrackNeedsLayout() override { ++layoutRequests; }

    trackview::TrackView* trackView = nullptr;
    moxcore::geom::PointF contentSize;
    moxcore::geom::PointF contentSizeWhenScrolled;
    moxcore::geom::RectF scrolledTo;
    int contentSizeChanges = 0;
    int layoutRequests = 0;
};

// A tree control over a root the test supplies, recording double-clicks.
class TestTree : public testsupport::PresetRootTree {
public:
    using PresetRootTree::PresetRootTree;

    bool DoDoubleClick(moxcore::utility::Flags<unsigned char> modifiers,
                       const moxcore::geom::PointF& point) override {
        doubleClicks.push_back({modifiers, point});
        return handleDoubleClicks;
    }

    // Ctrl+A's choice among the shown rows; unset, the base's (every selectable row).
    bool IsSelectedByAll(const hierarchyview::HierarchyEntryBase& entry) const override {
        return selectedByAll ? selectedByAll(entry) : PresetRootTree::IsSelectedByAll(entry);
    }
    std::function<bool(const hierarchyview::HierarchyEntryBase&)> selectedByAll;

    struct DoubleClick {
        moxcore::utility::Flags<unsigned char> modifiers;
        moxcore::geom::PointF point;
    };
    std::vector<DoubleClick> doubleClicks;
    bool handleDoubleClicks = false;
};

// A track view with a TestTree installed, driven through the track view's event entry points
// at points computed from the tree's geometry. An invariant checker follows the tree from its
// installation on and fails the test at the first change that breaks a promise of the tree.
class TreeFixture : public ::testing::Test {
protected:
    using Entry = hierarchyview::HierarchyEntryBase;

    TreeFixture() {
        platform.trackView = &trackView;
        tree = static_cast<TestTree*>(
            trackView.InstallOverlay(std::make_unique<TestTree>(&trackView), false));
        checker.emplace(*tree);
        trackView.SetViewPort({0, 0, 300, 180});  // ten rows
    }

    // Builds the tree over a root whose children the plan makes.
    FakeEntry& Build(FakeEntry::Plan plan) {
        auto* root = new FakeEntry("root", std::move(plan), hierarchyview::kNodeExpanded);
        root->allowOutsideExpansion = true;  // the tree fetches an expanded root itself
        tree->nextRoot = root;
        tree->BuildHierarchy();
        spy = std::make_unique<SelectionSpy>(*tree->GetSelectionManager());
        return *root;
    }

    FakeEntry& Row(std::size_t row) const {
        Entry* entry = tree->GetGeometry().EntryAtRow(row);
        EXPECT_NE(entry, nullptr) << "no row " << row;
        return dynamic_cast<FakeEntry&>(*entry);
    }
    FakeEntry& Child(Entry& parent, std::size_t index) const {
        return dynamic_cast<FakeEntry&>(*parent.GetChildren().at(index));
    }

    bool Click(const Entry& entry, moxui::ui::Modifiers mods = {}) {
        return MouseAt(tree->GetGeometry().RowClickPoint(&entry), mods, 1);
    }
    bool ClickTwisty(const Entry& entry) {
        const auto rect = tree->GetGeometry().TwistyRect(&entry);
        return MouseAt({rect.left + rect.width / 2, rect.top + rect.height / 2}, {}, 1);
    }
    bool DoubleClick(const Entry& entry, moxui::ui::Modifiers mods = {}) {
        const auto point = tree->GetGeometry().RowClickPoint(&entry);
        MouseAt(point, mods, 1);
        return MouseAt(point, mods, 2);
    }
    bool MouseAt(moxcore::geom::PointF point, moxui::ui::Modifiers mods, int clicks) {
        moxui::ui::MouseEvent event;
        event.where = point;
        event.modifiers = mods;
        event.clickCount = clicks;
        const bool handled = trackView.DispatchMouseDown(event);
        trackView.DispatchMouseUp(event);
        return handled;
    }
    bool Press(moxui::ui::Key key, moxui::ui::Modifiers mods = {}) {
        moxui::ui::KeyEvent event;
        event.key = key;
        event.modifiers = mods;
        return trackView.DispatchKeyEvent(event);
    }

    std::vector<std::string> SelectedNames() const {
        std::vector<std::string> names;
        for (Entry* entry : tree->SelectedEntries()) {
            names.push_back(dynamic_cast<FakeEntry&>(*entry).name);
        }
        return names;
    }
    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        const auto& g = tree->GetGeometry();
        for (auto it = g.begin(); it != g.end(); ++it) {
            names.push_back(dynamic_cast<FakeEntry&>(**it).name);
        }
        return names;
    }
    std::string FocusName() const {
        auto* focus = dynamic_cast<FakeEntry*>(tree->GetFocusItem());
        return focus != nullptr ? focus->name : "";
    }

    RecordingPlatformView platform;
    trackview::TrackView trackView{&platform};
    TestTree* tree = nullptr;  // owned by trackView
    std::optional<testsupport::TreeInvariantChecker> checker;
    std::unique_ptr<SelectionSpy> spy;
};

// Three containers a, b, c with two leaves each (a0, a1, ...), and a leaf d.
inline FakeEntry::Plan ThreeContainersAndALeaf() {
    auto container = [](std::string name) {
        return [name] { return new FakeEntry(name, FakeEntry::Leaves(2, name)); };
    };
    return FakeEntry::Children(
        {container("a"), container("b"), container("c"), [] { return new FakeEntry("d"); }});
}

}  // namespace vell::testing
