// The framework's layout adapters, read from the library's two real dialog layouts: each
// track-view node must come out as a scroll view around a platform view, and the file browser
// must be that view's first overlay with the layout's settings applied.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "moxcore/proplist/PropListXML.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/ui/ArchiveReader.h"
#include "support/SourceTree.h"
#include "vell/sharedui/UIShellTrackView.h"
#include "vell/trackview/MOXPlatformView.h"
#include "vell/trackview/TrackView.h"

namespace {

using moxui::controls::UI_ScrollView;
using vell::sharedui::UIShellTrackView;
using vell::trackview::MOXPlatformView;

moxui::ui::UI_Node::Ptr BuildLayout(const std::string& name) {
    const std::string xml =
        testsupport::ReadSourceFile(std::filesystem::path("dialogs") / "layouts" / (name + ".xml"));
    return moxui::ui::ArchiveReader(false).ReadLayout(moxcore::proplist::ReadPropList(xml));
}

MOXPlatformView* PlatformViewOf(moxui::ui::UI_Node* node) {
    auto* scroll = dynamic_cast<UI_ScrollView*>(node);
    if (scroll == nullptr) {
        return nullptr;
    }
    return dynamic_cast<MOXPlatformView*>(scroll->GetContentView().get());
}

class ArchiveAdaptersTest : public testing::TestWithParam<const char*> {};

TEST_P(ArchiveAdaptersTest, TrackViewNodesAreScrollViewsAroundPlatformViews) {
    auto root = BuildLayout(GetParam());
    for (const char* id : {"ShellView", "CompView"}) {
        SCOPED_TRACE(id);
        moxui::ui::UI_Node* node = root->GetNodeForID(id).get();
        ASSERT_NE(node, nullptr);
        MOXPlatformView* platform = PlatformViewOf(node);
        ASSERT_NE(platform, nullptr);
        ASSERT_NE(platform->GetTrackView(), nullptr);
        EXPECT_EQ(node->GetAdapterName(),
                  std::string("vell::") +
                      (std::string(id) == "ShellView" ? "UIShellTrackView" : "MOXPlatformView"));
    }
    // The source tree's host starts empty: the dialog installs its own overlay there.
    EXPECT_TRUE(PlatformViewOf(root->GetNodeForID("CompView").get())
                    ->GetTrackView()
                    ->GetOverlays()
                    .empty());

    auto overlays =
        PlatformViewOf(root->GetNodeForID("ShellView").get())->GetTrackView()->GetOverlays();
    ASSERT_EQ(overlays.size(), 1u);
    auto* browser = dynamic_cast<UIShellTrackView*>(overlays.front());
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->GetFilesAtLeafNodes());
    EXPECT_TRUE(browser->GetFileTypes().empty());
    EXPECT_NE(browser->GetRootEntry(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, ArchiveAdaptersTest,
                         testing::Values("IMPORTLIVECOMPDLOG", "SELECTCOMPDLOG"));

}  // namespace
