// What the accessibility bridge costs while no assistive client reads the window: the first
// frame of a dialog with a tree of 100,000 rows, made, focused, opened and painted.
//
// BM_FirstFrameWithoutClient: each repetition times the whole first frame (the entries made and
// put into the tree, every tenth selected, the window opened and focused, the frame painted)
// first with the bridge off, as a process without an accessibility bus runs, then, after the
// bridge's objects are set up (StartWithoutBus: the toolkit's side of a running bridge, less
// the D-Bus connection, which no frame waits on), with it on. The bridge cannot be turned off
// again, so every "off" repetition comes first; the figure is the ratio of the medians,
// "on_over_off" (target <= 1.10), and "row_objects", the row objects the "on" frames made
// (target 0: rows become objects only when a client asks).
#include "moxui/accessibility/Accessibility.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "moxcore/utility/UnicodeString.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/render/Renderer.h"
#include "moxui/ui/UI_Dialog.h"
#include "vell/hierarchyview/HierarchyEntry.h"
#include "vell/hierarchyview/TreeControlBase.h"
#include "vell/selection/Node.h"
#include "vell/trackview/MOXPlatformView.h"

namespace {

using Clock = std::chrono::steady_clock;
using vell::hierarchyview::HierarchyEntryBase;

constexpr std::size_t kRows = 100'000;
constexpr int kRepetitions = 7;

class Entry : public vell::hierarchyview::HierarchyEntry, public vell::selection::Node {
public:
    explicit Entry(std::u16string name)
        : HierarchyEntry(vell::hierarchyview::kNodeCollapsed), name(std::move(name)) {}
    void GetNodeText(const std::uint32_t&, std::u16string& out) const override { out = name; }
    vell::selection::Node* GetDataAsSelNode() override { return this; }

private:
    std::u16string name;
};

class Tree : public vell::hierarchyview::TreeControlBase {
public:
    using TreeControlBase::TreeControlBase;
    HierarchyEntryBase::Ptr nextRoot;

protected:
    void DoBuildHierarchy() override { SetRootEntry(nextRoot); }
};

// The first frame of a 600 x 400 dialog whose scroll view shows a tree of kRows sources, in
// seconds.
double FirstFrame() {
    const Clock::time_point start = Clock::now();
    boost::intrusive_ptr<moxui::ui::UI_Dialog> dialog{new moxui::ui::UI_Dialog};
    boost::intrusive_ptr<moxui::controls::UI_ScrollView> scroll{new moxui::controls::UI_ScrollView};
    boost::intrusive_ptr<vell::trackview::MOXPlatformView> platform{
        new vell::trackview::MOXPlatformView};
    dialog->UI_SetTitle(u"Import");
    dialog->UI_SetGlobalStructureRect({0, 0, 600, 400});
    scroll->UI_SetLocalRectF({20, 20, 560, 360});
    scroll->SetAccessibleName(u"Source:");
    dialog->AddChild(scroll);
    scroll->SetContentView(platform);
    vell::trackview::TrackView* track = platform->GetTrackView();
    auto* tree = static_cast<Tree*>(track->InstallOverlay(std::make_unique<Tree>(track), false));
    HierarchyEntryBase::Ptr root(new Entry(u"root"));
    std::vector<HierarchyEntryBase::Ptr> children;
    children.reserve(kRows);
    for (std::size_t i = 0; i < kRows; ++i) {
        children.emplace_back(
            new Entry(u"Composition " + moxcore::utility::UTF8to16(std::to_string(i))));
    }
    root->SetChildren(children);
    root->SetNodeState(vell::hierarchyview::kNodeExpanded);
    tree->nextRoot = root;
    tree->BuildHierarchy();
    moxui::accessibility::WindowOpened(*dialog);
    dialog->UI_SetFocus(platform.get());
    for (std::size_t i = 0; i < kRows; i += 10) {
        tree->DoSelectEntry(children[i].get(), true);
    }
    benchmark::DoNotOptimize(moxui::render::RenderWindow(*dialog));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    moxui::accessibility::WindowClosed(*dialog);
    return seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_FirstFrameWithoutClient(benchmark::State& state) {
    for (auto _ : state) {
        FirstFrame();  // warms the caches (fonts, allocator) for both
        std::vector<double> off;
        for (int i = 0; i < kRepetitions; ++i) {
            off.push_back(FirstFrame());
        }
        moxui::accessibility::StartWithoutBus();
        std::vector<double> on;
        for (int i = 0; i < kRepetitions; ++i) {
            on.push_back(FirstFrame());
        }
        state.SetIterationTime(Median(on));
        state.counters["off_ms"] = Median(off) * 1000;
        state.counters["on_ms"] = Median(on) * 1000;
        state.counters["on_over_off"] = Median(on) / Median(off);
        state.counters["row_objects"] = double(moxui::accessibility::CountRowObjects());
    }
}
BENCHMARK(BM_FirstFrameWithoutClient)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
