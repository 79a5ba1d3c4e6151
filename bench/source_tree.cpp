// The source tree against the link service it reads: opening a project of 100,000 top-level
// sources into the tree's root against walking the same container directly, and the heap each
// entry adds; reading back a large selection and the OK-enabling check over a large selection
// change, each at n and 10n entries to show they grow linearly.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "moxcore/proplist/PropList.h"
#include "moxcore/proplist/PropListXML.h"
#include "support/HeapCounter.h"
#include "tessel/Container.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/Item.h"
#include "tesselui/TesselTrackView.h"
#include "vell/hierarchyview/HierarchyEntryBase.h"
#include "vell/messaging/Listener.h"
#include "vell/selection/Manager.h"
#include "vell/selection/Node.h"
#include "vell/trackview/TrackView.h"

namespace {

using moxcore::filesupport::File;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kTopSources = 100'000;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// A project file of `count` top-level items, all sources, or all containers but the last.
class ProjectFile {
public:
    ProjectFile(std::size_t count, bool containersFirst) {
        path = std::filesystem::temp_directory_path() /
               ("source-tree-" + std::to_string(::getpid()) + "-" + std::to_string(count) +
                (containersFirst ? "c" : "s") + ".kinemoproj");
        moxcore::proplist::PropList top;
        top.SetUInt32("TesselProject", 1);
        moxcore::proplist::PropList& root = top.SetList("root");
        root.SetInt32("type", 1);
        moxcore::proplist::PropList& children = root.SetList("children");
        children.SetUInt32("count", static_cast<std::uint32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            moxcore::proplist::PropList& item = children.SetList("child-" + std::to_string(i));
            const bool container = containersFirst && i + 1 < count;
            item.SetInt32("type", container ? 1 : 0);
            const std::string number = std::to_string(i);
            item.SetUString("name", u"Comp " + std::u16string(number.begin(), number.end()));
            char guid[40];
            std::snprintf(guid, sizeof guid, "%08zx-0000-4000-8000-000000000000", i + 1);
            item.SetString("guid", guid);
            if (container) {
                item.SetList("children").SetUInt32("count", 0);
            }
        }
        moxcore::proplist::WritePropListFile(top, File(path));
    }
    ~ProjectFile() { std::filesystem::remove(path); }
    File Get() const { return File(path); }

private:
    std::filesystem::path path;
};

const ProjectFile& Sources(std::size_t count) {
    static const ProjectFile small(kTopSources / 10, false);
    static const ProjectFile large(kTopSources, false);
    return count == kTopSources ? large : small;
}

// A built source tree over one Kinemo server, following a file selection nobody changes.
struct Tree {
    Tree() {
        servers.emplace_back(
            tessel::MakeEmbeddedServer(u"Kinemo", u"Composition", {u".kinemoproj"}), 0);
        view = static_cast<tesselui::TesselTrackView*>(trackView.InstallOverlay(
            std::make_unique<tesselui::TesselTrackView>(servers, &trackView, fileSelection, false),
            false));
        view->BuildHierarchy();
    }
    const std::vector<vell::hierarchyview::HierarchyEntryBase::Ptr>& Top() const {
        return view->GetRootEntry()->GetChildren();
    }
    std::vector<vell::selection::Node*> FirstNodes(std::size_t count) const {
        std::vector<vell::selection::Node*> nodes;
        for (std::size_t i = 0; i < count; ++i) {
            nodes.push_back(Top()[i]->GetDataAsSelNode());
        }
        return nodes;
    }

    tesselui::ServerList servers;
    vell::selection::Manager fileSelection;
    vell::trackview::TrackView trackView;
    tesselui::TesselTrackView* view = nullptr;  // owned by trackView
};

std::size_t WalkTop(const tessel::Project& project) {
    tessel::Item root = project.GetRootItem();
    const tessel::Container top(root);
    std::size_t items = 0;
    for (tessel::Item item = top.GetFirstItem(); item.IsLinked(); item = top.GetNextItem(item)) {
        benchmark::DoNotOptimize(item.GetType());
        benchmark::DoNotOptimize(item.GetName());
        benchmark::DoNotOptimize(item.GetGuid());
        ++items;
    }
    return items;
}

// Per iteration, on one server: the project opened alone; opened and its top container walked
// directly; opened into the tree's root. Each closes before the next. The iteration time is the
// tree's. "tree_vs_walk" compares the two with the open itself taken out of both;
// "tree_vs_walk_with_open" compares them whole.
void BM_OpenIntoRoot(benchmark::State& state) {
    const File file = Sources(kTopSources).Get();
    Tree tree;
    const tessel::Server& server = tree.servers[0].first;
    double openSeconds = 0, walkSeconds = 0, treeSeconds = 0;
    double serviceBytes = 0, treeBytes = 0;
    std::size_t walked = 0, shown = 0;
    for (auto _ : state) {
        const std::size_t base = benchsupport::LiveHeapBytes();
        const auto t0 = Clock::now();
        tessel::Project opened = server.OpenProject(file);
        const auto t1 = Clock::now();
        serviceBytes = double(benchsupport::LiveHeapBytes() - base);
        server.CloseProject(opened);

        const auto t2 = Clock::now();
        tessel::Project walkedProject = server.OpenProject(file);
        walked = WalkTop(walkedProject);
        const auto t3 = Clock::now();
        server.CloseProject(walkedProject);

        const std::size_t treeBase = benchsupport::LiveHeapBytes();
        const auto t4 = Clock::now();
        tree.view->OpenProject(file);
        const auto t5 = Clock::now();
        treeBytes = double(benchsupport::LiveHeapBytes() - treeBase);
        shown = tree.Top().size();
        tree.view->BuildHierarchy();  // a fresh root; the old one closes the project

        openSeconds += Seconds(t1 - t0);
        walkSeconds += Seconds(t3 - t2);
        treeSeconds += Seconds(t5 - t4);
        state.SetIterationTime(Seconds(t5 - t4));
    }
    if (walked != kTopSources || shown != kTopSources) {
        state.SkipWithError("not every source was reached");
    }
    state.counters["tree_vs_walk"] = (treeSeconds - openSeconds) / (walkSeconds - openSeconds);
    state.counters["tree_vs_walk_with_open"] = treeSeconds / walkSeconds;
    state.counters["bytes_per_entry"] = (treeBytes - serviceBytes) / double(kTopSources);
}
BENCHMARK(BM_OpenIntoRoot)->UseManualTime()->Unit(benchmark::kMillisecond);

// GetSourceData over n and 10n selected sources; the iteration time is the larger one's.
void BM_GetSourceData(benchmark::State& state) {
    const std::size_t small = 1'000, large = 10'000;
    Tree tree;
    tree.view->OpenProject(Sources(kTopSources / 10).Get());
    vell::selection::Manager& selection = *tree.view->GetSelectionManager();
    double smallSeconds = 0, largeSeconds = 0;
    std::size_t read = 0;
    for (auto _ : state) {
        for (const std::size_t count : {small, large}) {
            selection.SetSelection(tree.FirstNodes(count));
            File projectFile;
            tesselui::SourceSelection sources;
            const auto start = Clock::now();
            benchmark::DoNotOptimize(tree.view->GetSourceData(projectFile, sources));
            const double seconds = Seconds(Clock::now() - start);
            read = sources.size();
            (count == small ? smallSeconds : largeSeconds) += seconds;
            if (count == large) {
                state.SetIterationTime(seconds);
            }
        }
    }
    if (read != large) {
        state.SkipWithError("not every selected source was read");
    }
    state.counters["10x_entries_time_ratio"] = largeSeconds / smallSeconds;
}
BENCHMARK(BM_GetSourceData)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The import dialog's OK-enabling check: on each selection change of the tree, walk the
// selection until a selected source entry is found.
class OkEnabling
    : public vell::messaging::Listener<const vell::selection::SelectionChangeMessage&> {
public:
    OkEnabling(tesselui::TesselTrackView& view) : view(view) {
        view.GetSelectionManager()->GetSelectionChangeNotifier().AddListener(this);
    }
    void ListenToMessage(const vell::selection::SelectionChangeMessage&) override {
        vell::selection::Manager& manager = *view.GetSelectionManager();
        okEnabled = false;
        for (vell::selection::Node* node : manager.SelectedSelectables()) {
            auto* entry = dynamic_cast<vell::hierarchyview::HierarchyEntryBase*>(node);
            if (entry != nullptr && manager.Selected(node) && view.IsSourceNode(entry)) {
                okEnabled = true;
                break;
            }
        }
    }
    bool okEnabled = false;

private:
    tesselui::TesselTrackView& view;
};

// A selection change of n and 10n entries, all containers but the last (the check walks them
// all), with the check listening; the iteration time is the larger one's.
void BM_OkEnablingOnSelectionChange(benchmark::State& state) {
    const std::size_t small = 1'000, large = 10'000;
    static const ProjectFile smallProject(small, true);
    static const ProjectFile largeProject(large, true);
    double smallSeconds = 0, largeSeconds = 0;
    bool enabledEveryTime = true;
    Tree smallTree, largeTree;
    smallTree.view->OpenProject(smallProject.Get());
    largeTree.view->OpenProject(largeProject.Get());
    OkEnabling smallCheck(*smallTree.view), largeCheck(*largeTree.view);
    for (auto _ : state) {
        for (Tree* tree : {&smallTree, &largeTree}) {
            const std::size_t count = tree == &smallTree ? small : large;
            const std::vector<vell::selection::Node*> nodes = tree->FirstNodes(count);
            vell::selection::Manager& selection = *tree->view->GetSelectionManager();
            const auto start = Clock::now();
            selection.SetSelection(nodes);
            const double seconds = Seconds(Clock::now() - start);
            enabledEveryTime =
                enabledEveryTime && (tree == &smallTree ? smallCheck : largeCheck).okEnabled;
            selection.DeselectAll();
            (count == small ? smallSeconds : largeSeconds) += seconds;
            if (count == large) {
                state.SetIterationTime(seconds);
            }
        }
    }
    if (!enabledEveryTime) {
        state.SkipWithError("the check missed the selected source");
    }
    state.counters["10x_entries_time_ratio"] = largeSeconds / smallSeconds;
}
BENCHMARK(BM_OkEnablingOnSelectionChange)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
