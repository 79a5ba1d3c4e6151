#pragma once

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "moxcore/utility/UnicodeString.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/ui/UI_Dialog.h"
#include "support/PresetRootTree.h"
#include "support/TreeWindow.h"
#include "vell/hierarchyview/HierarchyEntry.h"
#include "vell/hierarchyview/TreeControlBase.h"
#include "vell/selection/Node.h"
#include "vell/trackview/MOXPlatformView.h"
#include "vell/utility/PictorImageResourceCache.h"
#include "vell/utility/ResourceManager.h"

namespace render_test {

// What the painter asked of the entries: the names whose text it read, in order.
struct TextReads {
    std::vector<std::string> names;
};

// A tree entry with a name, an optional image from the framework's image resources and
// children added up front; it notes each text read in `reads` when given.
class PaintEntry : public vell::hierarchyview::HierarchyEntry, public vell::selection::Node {
public:
    PaintEntry(std::string name, const char* imageName = nullptr, TextReads* reads = nullptr)
        : HierarchyEntry(vell::hierarchyview::kNodeCollapsed), name(std::move(name)), reads(reads) {
        if (imageName != nullptr) {
            image = vell::utility::GetPictorImageCache().GetImage(
                vell::utility::GetResourceManager(), nullptr, imageName,
                vell::utility::kRawImageFileType);
        }
    }

    void GetNodeText(const std::uint32_t&, std::u16string& out) const override {
        if (reads != nullptr) {
            reads->names.push_back(name);
        }
        out = moxcore::utility::UTF8to16(name);
    }
    ImagePtr GetNodeImage() const override { return image; }
    vell::selection::Node* GetDataAsSelNode() override { return this; }

    std::string name;
    ImagePtr image;
    TextReads* reads;
};

// A tree control over a root the test builds.
using PaintTree = testsupport::PresetRootTree;

// Installs a PaintTree in `platform`'s track view and builds it over `root` (expanded).
inline PaintTree& InstallTree(vell::trackview::MOXPlatformView& platform,
                              vell::hierarchyview::HierarchyEntryBase::Ptr root) {
    vell::trackview::TrackView* track = platform.GetTrackView();
    auto* tree =
        static_cast<PaintTree*>(track->InstallOverlay(std::make_unique<PaintTree>(track), false));
    root->SetNodeState(vell::hierarchyview::kNodeExpanded);
    tree->nextRoot = std::move(root);
    tree->BuildHierarchy();
    return *tree;
}

// A 400 x 300 dialog with one scroll view at (10, 20, 260, 180) (ten rows of 18) whose content
// is a platform view.
class TreeWindow : public testsupport::TreeWindow {
public:
    TreeWindow() : testsupport::TreeWindow({0, 0, 400, 300}, {10, 20, 260, 180}) {}
};

}  // namespace render_test
