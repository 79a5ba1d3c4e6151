// The tree control's per-event cost against its size, and the cost of expanding a container.
//
// BM_TreeEventsVersusSize: a tree of 1,000 rows and one of 100,000 (a container of that many
// children, expanded, next to a small container of ten). Each iteration times, on both trees,
// 2,000 hit tests (FindEntry), 2,000 click selections dispatched through the track view, and
// 2,000 expansions of the small container each followed by the layout pass that comes before a
// paint (TrackView::UpdateLayout, which applies the content size the expansion left pending)
// and a collapse.
// "find_ratio", "click_ratio" and "resize_ratio" are the large tree's time over the small one's
// (target <= 2: no event may walk every row). The argument 0 makes every child a leaf; 1 makes
// every hundredth child an expanded container of two leaves, so the rows no longer map to
// children one to one and the lookups go through the prefix sums. Points fall as a person's
// do: on the rows of a 22-row view port that jumps to another part of the tree every 20 events
// (a scroll), so the large tree is read all over while each event stays local.
//
// BM_ExpandScaling: expanding a container of 10,000 and of 100,000 children, fetched on that
// expansion, in a fresh tree each time; "scaling" is the larger's time over the smaller's
// (linear: about 10).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "moxcore/utility/UnicodeString.h"
#include "vell/hierarchyview/DynamicHierarchyEntry.h"
#include "vell/hierarchyview/TreeControlBase.h"
#include "vell/selection/Node.h"
#include "vell/trackview/TrackView.h"

namespace {

using Clock = std::chrono::steady_clock;
using vell::hierarchyview::HierarchyEntryBase;
using vell::hierarchyview::kNodeCollapsed;
using vell::hierarchyview::kNodeExpanded;

constexpr int kEventsPerIteration = 2000;

// An entry whose BuildChildList adds `leaves` children: leaves, or with `nestEvery` every
// nestEvery-th child an expanded container of two leaves.
class BenchEntry : public vell::hierarchyview::DynamicHierarchyEntry, public vell::selection::Node {
public:
    BenchEntry(std::u16string name, std::size_t leaves,
               vell::hierarchyview::ENodeState state = kNodeCollapsed, std::size_t nestEvery = 0)
        : DynamicHierarchyEntry(state),
          name(std::move(name)),
          leaves(leaves),
          nestEvery(nestEvery) {}

    void BuildChildList() override {
        for (std::size_t i = 0; i < leaves; ++i) {
            if (nestEvery != 0 && i % nestEvery == 0) {
                auto* nested = new BenchEntry(u"nested", 2);
                AddChild(nested);
                nested->SetNodeState(kNodeExpanded);
            } else {
                AddChild(new BenchEntry(u"leaf", 0));
            }
        }
    }
    bool CanExpand() const override { return leaves > 0 && DynamicHierarchyEntry::CanExpand(); }
    void GetNodeText(const std::uint32_t&, std::u16string& out) const override { out = name; }

private:
    std::u16string name;
    std::size_t leaves;
    std::size_t nestEvery;
};

class BenchTree : public vell::hierarchyview::TreeControlBase {
public:
    using TreeControlBase::TreeControlBase;
    HierarchyEntryBase::Ptr nextRoot;

protected:
    void DoBuildHierarchy() override { SetRootEntry(nextRoot); }
};

// A track view with one tree: a small container of ten leaves and, after it, a container of
// `bulkLeaves` leaves, expanded.
class Fixture {
public:
    Fixture(std::size_t bulkLeaves, std::size_t nestEvery) {
        tree = static_cast<BenchTree*>(
            track.InstallOverlay(std::make_unique<BenchTree>(&track), false));
        track.SetViewPort({0, 0, 300, 400});
        auto* root = new BenchEntry(u"root", 0, kNodeExpanded);
        small = new BenchEntry(u"small", 10);
        bulk = new BenchEntry(u"bulk", bulkLeaves, kNodeCollapsed, nestEvery);
        root->AddChild(small);
        root->AddChild(bulk);
        tree->nextRoot = root;
        tree->BuildHierarchy();
        tree->ExpandNode(bulk);
        const std::size_t nestedRows = nestEvery != 0 ? 2 * ((bulkLeaves - 1) / nestEvery + 1) : 0;
        if (tree->GetGeometry().RowCount() != bulkLeaves + nestedRows + 2) {
            std::abort();
        }
    }

    double TimeFinds() const {
        const auto& g = tree->GetGeometry();
        const std::size_t rows = g.RowCount();
        std::size_t found = 0;
        const auto start = Clock::now();
        for (int i = 0; i < kEventsPerIteration; ++i) {
            const std::size_t row = RowOfEvent(i, rows);
            found +=
                g.FindEntry({40.0f, static_cast<float>(row) * g.GetRowHeight() + 1}) != g.end();
        }
        const auto elapsed = Clock::now() - start;
        benchmark::DoNotOptimize(found);
        return Seconds(elapsed);
    }

    double TimeClicks() {
        const auto& g = tree->GetGeometry();
        const std::size_t rows = g.RowCount();
        const auto start = Clock::now();
        for (int i = 0; i < kEventsPerIteration; ++i) {
            moxui::ui::MouseEvent click;
            const std::size_t row = RowOfEvent(i + 7, rows);
            click.where = {60.0f, static_cast<float>(row) * g.GetRowHeight() + 1};
            track.DispatchMouseDown(click);
            track.DispatchMouseUp(click);
        }
        const auto elapsed = Clock::now() - start;
        if (tree->NumSelectedEntries() != 1) {
            std::abort();
        }
        return Seconds(elapsed);
    }

    double TimeExpandAndResize() {
        const auto start = Clock::now();
        for (int i = 0; i < kEventsPerIteration; ++i) {
            tree->ExpandNode(small);
            track.UpdateLayout();
            if (tree->IsLayoutPending()) {
                std::abort();
            }
            tree->CollapseNode(small);
        }
        return Seconds(Clock::now() - start);
    }

    // The row of event `i`: one of 22 rows shown from a top row that jumps every 20 events.
    static std::size_t RowOfEvent(int i, std::size_t rows) {
        const auto event = static_cast<std::size_t>(i);
        const std::size_t top = ((event / 20) * 7919u) % rows;
        return (top + (event * 5) % 22) % rows;
    }

    static double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

private:
    vell::trackview::TrackView track;
    BenchTree* tree = nullptr;    // owned by track
    BenchEntry* small = nullptr;  // owned by the tree's root
    BenchEntry* bulk = nullptr;
};

void BM_TreeEventsVersusSize(benchmark::State& state) {
    const std::size_t nestEvery = state.range(0) != 0 ? 100 : 0;
    Fixture small(1000, nestEvery);
    Fixture large(100000, nestEvery);
    double find[2] = {0, 0};
    double click[2] = {0, 0};
    double resize[2] = {0, 0};
    for (auto _ : state) {
        find[0] += small.TimeFinds();
        click[0] += small.TimeClicks();
        resize[0] += small.TimeExpandAndResize();
        const double largeFind = large.TimeFinds();
        const double largeClick = large.TimeClicks();
        const double largeResize = large.TimeExpandAndResize();
        find[1] += largeFind;
        click[1] += largeClick;
        resize[1] += largeResize;
        state.SetIterationTime(largeFind + largeClick + largeResize);
    }
    const double events = static_cast<double>(state.iterations()) * kEventsPerIteration;
    state.counters["find_ns_large"] = 1e9 * find[1] / events;
    state.counters["click_ns_large"] = 1e9 * click[1] / events;
    state.counters["resize_ns_large"] = 1e9 * resize[1] / events;
    state.counters["find_ratio"] = find[1] / find[0];
    state.counters["click_ratio"] = click[1] / click[0];
    state.counters["resize_ratio"] = resize[1] / resize[0];
}
BENCHMARK(BM_TreeEventsVersusSize)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

double TimeExpansion(std::size_t children) {
    vell::trackview::TrackView track;
    auto* tree =
        static_cast<BenchTree*>(track.InstallOverlay(std::make_unique<BenchTree>(&track), false));
    auto* root = new BenchEntry(u"root", 0, kNodeExpanded);
    auto* container = new BenchEntry(u"container", children);
    root->AddChild(container);
    tree->nextRoot = root;
    tree->BuildHierarchy();
    const auto start = Clock::now();
    tree->ExpandNode(container);
    const double elapsed = Fixture::Seconds(Clock::now() - start);
    if (tree->GetGeometry().RowCount() != children + 1) {
        std::abort();
    }
    return elapsed;
}

void BM_ExpandScaling(benchmark::State& state) {
    double smallTime = 0;
    double largeTime = 0;
    for (auto _ : state) {
        smallTime += TimeExpansion(10000);
        const double one = TimeExpansion(100000);
        largeTime += one;
        state.SetIterationTime(one);
    }
    state.counters["small_ms"] = 1000 * smallTime / static_cast<double>(state.iterations());
    state.counters["large_ms"] = 1000 * largeTime / static_cast<double>(state.iterations());
    state.counters["scaling"] = largeTime / smallTime;
}
BENCHMARK(BM_ExpandScaling)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
