#include "vell/archive/ArchiveAdapters.h"

#include <memory>

#include "moxui/controls/UI_ScrollView.h"
#include "moxui/ui/ArchiveAdapterRegistry.h"
#include "vell/sharedui/UIShellTrackView.h"
#include "vell/trackview/MOXPlatformView.h"
#include "vell/trackview/TrackView.h"

namespace vell::archive {

namespace {

constexpr const char* kShellSection = "vell::UIShellTrackView";

boost::intrusive_ptr<trackview::MOXPlatformView> MakeScrolledPlatformView(
    const moxui::ui::NodeArchive& archive,
    boost::intrusive_ptr<moxui::controls::UI_ScrollView>& scroll) {
    scroll.reset(new moxui::controls::UI_ScrollView);
    scroll->ReadArchive(archive);
    boost::intrusive_ptr<trackview::MOXPlatformView> content(new trackview::MOXPlatformView);
    scroll->SetContentView(content);
    return content;
}

moxui::ui::UI_Node::Ptr MakePlatformView(const moxui::ui::NodeArchive& archive) {
    boost::intrusive_ptr<moxui::controls::UI_ScrollView> scroll;
    MakeScrolledPlatformView(archive, scroll);
    return scroll;
}

moxui::ui::UI_Node::Ptr MakeShellTrackView(const moxui::ui::NodeArchive& archive) {
    boost::intrusive_ptr<moxui::controls::UI_ScrollView> scroll;
    auto content = MakeScrolledPlatformView(archive, scroll);
    trackview::TrackView* track = content->GetTrackView();
    auto browser = std::make_unique<sharedui::UIShellTrackView>(track);
    if (auto leaves = archive.FindBool(kShellSection, "filesAtLeafNodes")) {
        browser->SetFilesAtLeafNodes(*leaves);
    }
    if (auto types = archive.FindTextArray(kShellSection, "filetypes")) {
        for (const auto& type : *types) {
            browser->AddFileType(type, false);
        }
    }
    auto* installed =
        static_cast<sharedui::UIShellTrackView*>(track->InstallOverlay(std::move(browser), true));
    installed->BuildHierarchy();
    return scroll;
}

// Registered once when the library is loaded.
[[maybe_unused]] const bool registered = (RegisterArchiveAdapters(), true);

}  // namespace

void RegisterArchiveAdapters() {
    auto& registry = moxui::ui::ArchiveAdapterRegistry::Get();
    registry.Register("vell::MOXPlatformView", MakePlatformView);
    registry.Register("vell::UIShellTrackView", MakeShellTrackView);
}

}  // namespace vell::archive
