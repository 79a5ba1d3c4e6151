// Painting a frame of a tree of 100,000 rows against one of 100 rows, and the time from RunModal
// to the first painted frame of a dialog built from the import layout.
//
// BM_TreeFrame: each iteration paints both windows (a 600 x 400 dialog whose tree view shows
// twenty rows, scrolled to the middle of its tree); "ratio" is the large tree's time over the
// small one's (target <= 1.3: only the rows that show are painted).
// BM_HoverFrame: the pointer goes on and off a button of the 100-row dialog; each iteration
// paints the frame after each move again where it was damaged (what the window backend does)
// and whole (what it did); "ratio" is the damaged region's time over the whole frame's.
// BM_FirstFrame/headless and /window: RunModal of the import layout's dialog until its first
// frame is painted (headless: the driver paints it; window: a real SDL window on the display,
// skipped without one). "first_frame_ms" is the figure to report (target < 100 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "moxcore/utility/UnicodeString.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/WindowBackend.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/render/Renderer.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "moxui/utility/MemoryResourceManager.h"
#include "support/WindowBenchmarks.h"
#include "vell/archive/ArchiveAdapters.h"
#include "vell/hierarchyview/HierarchyEntry.h"
#include "vell/hierarchyview/TreeControlBase.h"
#include "vell/selection/Node.h"
#include "vell/sharedui/UIShellTrackView.h"
#include "vell/trackview/MOXPlatformView.h"
#include "vell/utility/PictorImageResourceCache.h"
#include "vell/utility/ResourceManager.h"

namespace {

using Clock = std::chrono::steady_clock;
using vell::hierarchyview::HierarchyEntryBase;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

class Entry : public vell::hierarchyview::HierarchyEntry, public vell::selection::Node {
public:
    Entry(std::u16string name, ImagePtr image)
        : HierarchyEntry(vell::hierarchyview::kNodeCollapsed),
          name(std::move(name)),
          image(std::move(image)) {}
    void GetNodeText(const std::uint32_t&, std::u16string& out) const override { out = name; }
    ImagePtr GetNodeImage() const override { return image; }
    vell::selection::Node* GetDataAsSelNode() override { return this; }

private:
    std::u16string name;
    ImagePtr image;
};

class Tree : public vell::hierarchyview::TreeControlBase {
public:
    using TreeControlBase::TreeControlBase;
    HierarchyEntryBase::Ptr nextRoot;

protected:
    void DoBuildHierarchy() override { SetRootEntry(nextRoot); }
};

HierarchyEntryBase::ImagePtr CompositionImage() {
    return vell::utility::GetPictorImageCache().GetImage(
        vell::utility::GetResourceManager(), nullptr, vell::utility::kKinemoCompositionImage,
        vell::utility::kRawImageFileType);
}

// Fills `platform` with a tree of `rows` sources, every tenth selected.
Tree& InstallTree(vell::trackview::MOXPlatformView& platform, std::size_t rows) {
    HierarchyEntryBase::Ptr root(new Entry(u"root", nullptr));
    std::vector<HierarchyEntryBase::Ptr> children;
    children.reserve(rows);
    const HierarchyEntryBase::ImagePtr image = CompositionImage();
    for (std::size_t i = 0; i < rows; ++i) {
        children.emplace_back(
            new Entry(u"Composition " + moxcore::utility::UTF8to16(std::to_string(i)), image));
    }
    root->SetChildren(children);
    root->SetNodeState(vell::hierarchyview::kNodeExpanded);
    vell::trackview::TrackView* track = platform.GetTrackView();
    auto* tree = static_cast<Tree*>(track->InstallOverlay(std::make_unique<Tree>(track), false));
    tree->nextRoot = root;
    tree->BuildHierarchy();
    for (std::size_t i = 0; i < rows; i += 10) {
        tree->DoSelectEntry(children[i].get(), true);
    }
    return *tree;
}

// A 600 x 400 dialog with a tree of `rows` rows in a 560 x 360 scroll view, scrolled halfway.
struct TreeDialog {
    explicit TreeDialog(std::size_t rows) {
        dialog->UI_SetGlobalStructureRect({0, 0, 600, 400});
        scroll->UI_SetLocalRectF({20, 20, 560, 360});
        dialog->AddChild(scroll);
        scroll->SetContentView(platform);
        InstallTree(*platform, rows);
        scroll->SetScrollOffset({0, scroll->GetContentSize().y / 2});
        platform->UpdateViewPort();
        dialog->UI_SetFocus(platform.get());
    }

    boost::intrusive_ptr<moxui::ui::UI_Dialog> dialog{new moxui::ui::UI_Dialog};
    boost::intrusive_ptr<moxui::controls::UI_ScrollView> scroll{new moxui::controls::UI_ScrollView};
    boost::intrusive_ptr<vell::trackview::MOXPlatformView> platform{
        new vell::trackview::MOXPlatformView};
};

void BM_TreeFrame(benchmark::State& state) {
    TreeDialog small(100);
    TreeDialog large(100'000);
    double smallTime = 0;
    double largeTime = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(moxui::render::RenderWindow(*large.dialog));
        const Clock::time_point middle = Clock::now();
        benchmark::DoNotOptimize(moxui::render::RenderWindow(*small.dialog));
        const Clock::time_point end = Clock::now();
        largeTime += Seconds(middle - start);
        smallTime += Seconds(end - middle);
        state.SetIterationTime(Seconds(end - start));
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["small_ms"] = 1000 * smallTime / n;
    state.counters["large_ms"] = 1000 * largeTime / n;
    state.counters["ratio"] = largeTime / smallTime;
}
BENCHMARK(BM_TreeFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HoverFrame(benchmark::State& state) {
    TreeDialog shown(100);
    boost::intrusive_ptr<moxui::controls::UI_TextButton> button{new moxui::controls::UI_TextButton};
    button->SetText(u"Cancel");
    button->UI_SetLocalRectF({500, 384, 80, 14});
    shown.dialog->AddChild(button);
    moxui::render::Bitmap frame = moxui::render::RenderWindow(*shown.dialog);
    shown.dialog->UI_TakeDamage();
    double regionTime = 0;
    double wholeTime = 0;
    bool over = false;
    for (auto _ : state) {
        over = !over;
        moxui::ui::MouseEvent move;
        move.where = over ? moxcore::geom::PointF{540, 390} : moxcore::geom::PointF{300, 392};
        shown.dialog->UI_DispatchMouseMoved(move);
        const auto damage = shown.dialog->UI_TakeDamage();
        if (!damage) {
            state.SkipWithError("the move damaged nothing");
            return;
        }
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(
            moxui::render::RepaintWindowRegion(*shown.dialog, frame, 1.0f, *damage));
        const Clock::time_point middle = Clock::now();
        benchmark::DoNotOptimize(moxui::render::RenderWindow(*shown.dialog));
        const Clock::time_point end = Clock::now();
        regionTime += Seconds(middle - start);
        wholeTime += Seconds(end - middle);
        state.SetIterationTime(Seconds(end - start));
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["region_ms"] = 1000 * regionTime / n;
    state.counters["whole_ms"] = 1000 * wholeTime / n;
    state.counters["ratio"] = regionTime / wholeTime;
}
BENCHMARK(BM_HoverFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

std::string ImportLayout() {
    const std::filesystem::path file =
        std::filesystem::path(TESSEL_SOURCE_DIR) / "dialogs" / "layouts" / "IMPORTLIVECOMPDLOG.xml";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The import layout's dialog with the samples folder in its file browser and a source tree of
// a hundred rows.
boost::intrusive_ptr<moxui::ui::UI_ArchivedDialog> BuildImportDialog(
    const moxui::utility::MemoryResourceManager& resources) {
    boost::intrusive_ptr<moxui::ui::UI_ArchivedDialog> dialog(new moxui::ui::UI_ArchivedDialog(
        nullptr, &resources, "ImportLiveCompDlog", u"Import", nullptr, true, true, {}, {}, false));
    auto* comp =
        dynamic_cast<moxui::controls::UI_ScrollView*>(dialog->GetNodeForID("CompView").get());
    auto* platform = dynamic_cast<vell::trackview::MOXPlatformView*>(comp->GetContentView().get());
    InstallTree(*platform, 100);
    return dialog;
}

void BM_FirstFrame(benchmark::State& state) {
    const bool window = state.range(0) == 1;
    std::unique_ptr<moxui::backend::WindowBackend> windowBackend;
    moxui::backend::HeadlessBackend headless;
    if (window) {
        std::string reason;
        windowBackend = moxui::backend::CreateWindowBackend(&reason);
        if (!windowBackend) {
            state.SkipWithError(("no window backend: " + reason).c_str());
            return;
        }
    }
    moxui::backend::DisplayBackend& backend =
        window ? static_cast<moxui::backend::DisplayBackend&>(*windowBackend) : headless;
    moxui::backend::ScopedDisplayBackend scope(backend);
    vell::archive::RegisterArchiveAdapters();
    const std::filesystem::path samples = std::filesystem::path(TESSEL_SOURCE_DIR) / "samples";
    vell::sharedui::UIShellTrackView::SetDefaultRootFolders(
        {moxcore::filesupport::Dir(moxcore::utility::UTF8to16(samples.string()))});
    moxui::utility::MemoryResourceManager resources;
    resources.Add("XML", "IMPORTLIVECOMPDLOG", 1033, ImportLayout());

    Clock::time_point start;
    Clock::time_point painted;
    const auto closeAtFirstFrame = [&](moxui::ui::UI_Dialog& dialog, std::int32_t) {
        painted = Clock::now();
        dialog.DefaultCloseCancel();
    };
    if (window) {
        windowBackend->SetFrameObserver(closeAtFirstFrame);
    } else {
        headless.SetDriver([&](moxui::ui::UI_Dialog& dialog) {
            benchmark::DoNotOptimize(moxui::render::RenderWindow(dialog));
            closeAtFirstFrame(dialog, 1);
        });
    }
    double total = 0;
    for (auto _ : state) {
        auto dialog = BuildImportDialog(resources);
        start = Clock::now();
        dialog->RunModal();
        const double one = Seconds(painted - start);
        total += one;
        state.SetIterationTime(one);
    }
    state.counters["first_frame_ms"] = 1000 * total / static_cast<double>(state.iterations());
    vell::sharedui::UIShellTrackView::SetDefaultRootFolders({});
}
BENCHMARK(BM_FirstFrame)->Arg(0)->ArgName("window")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, [] {
        benchmark::RegisterBenchmark("BM_FirstFrame", BM_FirstFrame)
            ->Arg(1)
            ->ArgName("window")
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    });
}
