// A whole dialog built from a test layout and driven as a person would: the headless driver
// clicks its buttons, picks a popup entry, selects, expands and double-clicks tree rows, and
// resizes it. The dialog is wired like the library's dialogs: typed lookups of its controls,
// SetButtons, a popup change callback and a listener on the tree's selection that enables OK
// only while a leaf is selected.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "moxcore/utility/Error.h"
#include "moxui/TestLayout.h"
#include "moxui/backend/HeadlessBackend.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/controls/UI_ControlChangedMessage.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/ui/MessageFunctionAdapter.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "moxui/utility/DynamicCastOrThrow.h"
#include "moxui/utility/MemoryResourceManager.h"
#include "support/TreeFixture.h"
#include "support/TreeRows.h"
#include "vell/trackview/MOXPlatformView.h"

namespace {

using moxcore::geom::PointF;
using moxcore::geom::RectF;
using moxui::backend::HeadlessBackend;
using moxui::backend::HeadlessDriver;
using moxui::controls::UI_Popup;
using moxui::controls::UI_ScrollView;
using moxui::controls::UI_TextButton;
using moxui::ui::kModControl;
using moxui::utility::DynamicCastOrThrow;
using testsupport::FakeEntry;
using vell::hierarchyview::HierarchyEntryBase;
using vell::hierarchyview::kNodeExpanded;
using vell::trackview::MOXPlatformView;
namespace layout = moxui_test;

const moxui::ui::Modifiers kCtrl{kModControl};

// Root (30, 30, 400, 300): a popup, the tree in a platform view bound right and bottom, and the
// two buttons bound to the bottom-right corner.
moxcore::proplist::PropList PickerLayout() {
    const auto tree =
        layout::Node("vell::MOXPlatformView", {layout::Section("vell::MOXPlatformView"),
                                               layout::Section("moxui::controls::UI_ScrollView"),
                                               layout::ConstraintsSection(12),
                                               layout::NodeSection("Tree", {10, 40, 380, 180})});
    return layout::Layout(layout::Root(
        {30, 30, 400, 300},
        {layout::Popup("Kind", {10, 10, 120, 19}, {u"Any", u"Leaves", u"($$$/test/Boxes=Boxes)"}),
         tree,
         layout::TextButton("CancelButton", {310, 270, 80, 19}, u"($$$/test/Cancel=Cancel)", 15),
         layout::TextButton("OkButton", {220, 270, 80, 19}, u"OK", 15)}));
}

class PickerDialog;

// The tree of the dialog: a double-click on a leaf confirms the dialog.
class PickerTree : public vell::testing::TestTree {
public:
    PickerTree(vell::trackview::TrackView* track, PickerDialog& dialog)
        : TestTree(track), dialog(dialog) {}
    bool DoDoubleClick(moxcore::utility::Flags<unsigned char> modifiers,
                       const PointF& point) override;

private:
    PickerDialog& dialog;
};

class PickerDialog
    : public moxui::ui::UI_ArchivedDialog,
      public vell::messaging::Listener<const vell::selection::SelectionChangeMessage&> {
public:
    explicit PickerDialog(const moxui::utility::ResourceManager& resources)
        : UI_ArchivedDialog(nullptr, &resources, "PickDlog", u"Pick", nullptr, true, true, {}, {},
                            false) {
        SetButtons(DynamicCastOrThrow<UI_TextButton>(GetNodeForID("OkButton")),
                   DynamicCastOrThrow<UI_TextButton>(GetNodeForID("CancelButton")));
        DynamicCastOrThrow<UI_Popup>(GetNodeForID("Kind"))
            ->NotifyWhenChanged(boost::make_shared<UI_Popup::ChangeCallback>(
                moxui::ui::MessageFunctionAdapter<moxui::controls::UI_ControlChangedMessage>(
                    [this](moxui::controls::UI_ControlChangedMessage* m) {
                        kinds.push_back(DynamicCastOrThrow<UI_Popup>(m->GetSender())->GetValue());
                    })));
        platform = DynamicCastOrThrow<MOXPlatformView>(
            DynamicCastOrThrow<UI_ScrollView>(GetNodeForID("Tree"))->GetContentView());
        vell::trackview::TrackView* track = platform->GetTrackView();
        tree = static_cast<PickerTree*>(
            track->InstallOverlay(std::make_unique<PickerTree>(track, *this), false));
        auto* root = new FakeEntry("root", vell::testing::ThreeContainersAndALeaf(), kNodeExpanded);
        root->allowOutsideExpansion = true;
        tree->nextRoot = root;
        tree->BuildHierarchy();
        tree->GetSelectionManager()->GetSelectionChangeNotifier().AddListener(this);
        GetNodeForID("OkButton")->UI_SetDisabled(true);
    }

    void ListenToMessage(const vell::selection::SelectionChangeMessage&) override {
        GetNodeForID("OkButton")->UI_SetDisabled(ChosenLeaves().empty());
    }
    std::vector<std::string> ChosenLeaves() const {
        std::vector<std::string> names;
        for (HierarchyEntryBase* entry : tree->SelectedEntries()) {
            if (auto* fake = dynamic_cast<FakeEntry*>(entry); fake != nullptr && !fake->plan) {
                names.push_back(fake->name);
            }
        }
        return names;
    }
    void DefaultCloseOk() override {
        confirmed = ChosenLeaves();
        UI_ArchivedDialog::DefaultCloseOk();
    }

    // A row's point in window coordinates, by its name among the shown rows.
    PointF RowPoint(const std::string& name) const {
        const auto& g = tree->GetGeometry();
        for (auto it = g.begin(); it != g.end(); ++it) {
            if (dynamic_cast<FakeEntry&>(**it).name == name) {
                return testsupport::WindowPointOfRow(*tree, **it);
            }
        }
        ADD_FAILURE() << "no row " << name;
        return {};
    }
    PointF TwistyPoint(const std::string& name) const {
        const auto& g = tree->GetGeometry();
        for (auto it = g.begin(); it != g.end(); ++it) {
            if (dynamic_cast<FakeEntry&>(**it).name == name) {
                return testsupport::WindowPointOfTwisty(*tree, **it);
            }
        }
        ADD_FAILURE() << "no row " << name;
        return {};
    }

    MOXPlatformView* platform = nullptr;
    PickerTree* tree = nullptr;  // owned by the platform view's track view
    std::vector<std::int32_t> kinds;
    std::vector<std::string> confirmed;
};

bool PickerTree::DoDoubleClick(moxcore::utility::Flags<unsigned char> modifiers,
                               const PointF& point) {
    TestTree::DoDoubleClick(modifiers, point);
    const auto hit = GetGeometry().FindEntry(point);
    auto* leaf = hit != GetGeometry().end() ? dynamic_cast<FakeEntry*>(*hit) : nullptr;
    if (leaf == nullptr || leaf->plan) {
        return false;
    }
    dialog.DefaultCloseOk();
    return true;
}

class DialogAcceptanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources.Add("XML", "PICKDLOG", 1033, layout::ToXML(PickerLayout()));
        dialog.reset(new PickerDialog(resources));
    }

    std::int32_t Run(std::function<void(HeadlessDriver&)> drive) {
        backend.SetDriver([&](moxui::ui::UI_Dialog& running) {
            HeadlessDriver driver(running);
            drive(driver);
        });
        return dialog->RunModal();
    }

    moxui::utility::MemoryResourceManager resources;
    HeadlessBackend backend;
    moxui::backend::ScopedDisplayBackend current{backend};
    boost::intrusive_ptr<PickerDialog> dialog;
};

TEST_F(DialogAcceptanceTest, APersonPicksAKindSelectsLeavesAndConfirmsWithOk) {
    const std::int32_t response = Run([&](HeadlessDriver& d) {
        d.PickPopupEntry("Kind", 2);
        EXPECT_THROW(d.ClickNode("OkButton"), moxcore::utility::Error) << "OK starts disabled";
        d.Click(dialog->TwistyPoint("a"));
        d.Click(dialog->RowPoint("a"));
        EXPECT_FALSE(dialog->GetNodeForID("OkButton")->UI_IsEnabled()) << "a container";
        d.Click(dialog->RowPoint("a1"), kCtrl);
        d.Click(dialog->RowPoint("d"), kCtrl);
        EXPECT_TRUE(dialog->GetNodeForID("OkButton")->UI_IsEnabled());
        d.Click(dialog->RowPoint("d"), kCtrl);
        d.ClickNode("OkButton");
    });
    EXPECT_EQ(response, 1);
    EXPECT_EQ(dialog->kinds, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(dialog->confirmed, (std::vector<std::string>{"a1"}));
}

TEST_F(DialogAcceptanceTest, DoubleClickingALeafConfirmsAndOnAContainerExpandsIt) {
    const std::int32_t response = Run([&](HeadlessDriver& d) {
        d.DoubleClick(dialog->RowPoint("b"));
        EXPECT_TRUE(dialog->IsOpen()) << "a container only expands";
        d.DoubleClick(dialog->RowPoint("b0"));
    });
    EXPECT_EQ(response, 1);
    EXPECT_EQ(dialog->confirmed, (std::vector<std::string>{"b0"}));
    ASSERT_EQ(dialog->tree->doubleClicks.size(), 2u);
}

TEST_F(DialogAcceptanceTest, CancelAndEscapeConfirmNothing) {
    EXPECT_EQ(Run([&](HeadlessDriver& d) {
                  d.Click(dialog->RowPoint("d"));
                  d.ClickNode("CancelButton");
              }),
              2);
    EXPECT_EQ(Run([&](HeadlessDriver& d) {
                  d.Click(dialog->RowPoint("d"));
                  d.Key(moxui::ui::Key::kEscape);
              }),
              2);
    EXPECT_TRUE(dialog->confirmed.empty());
}

TEST_F(DialogAcceptanceTest, ReturnConfirmsOnlyWhileOkIsEnabled) {
    const std::int32_t response = Run([&](HeadlessDriver& d) {
        d.Click(dialog->RowPoint("c"));
        d.Key(moxui::ui::Key::kReturn);
        EXPECT_TRUE(dialog->IsOpen()) << "OK is disabled with a container selected";
        d.Key(moxui::ui::Key::kEnd);  // d, a leaf
        d.Key(moxui::ui::Key::kReturn);
    });
    EXPECT_EQ(response, 1);
    EXPECT_EQ(dialog->confirmed, (std::vector<std::string>{"d"}));
}

TEST_F(DialogAcceptanceTest, ResizingStretchesTheTreeAndItsViewPort) {
    Run([&](HeadlessDriver& d) {
        d.Resize(600, 500);
        EXPECT_EQ(dialog->GetNodeForID("Tree")->UI_GetLocalRectF(true), (RectF{10, 40, 580, 380}));
        EXPECT_EQ(dialog->tree->GetViewPort().width, 580.0f);
        EXPECT_EQ(dialog->tree->GetViewPort().height, 380.0f);
        // The buttons kept their corner: OK still works where a person now sees it.
        d.Click(dialog->RowPoint("d"));
        d.ClickNode("OkButton");
    });
    EXPECT_EQ(dialog->GetNodeForID("OkButton")->UI_GetLocalRectF(true), (RectF{420, 470, 80, 19}));
    EXPECT_EQ(dialog->confirmed, (std::vector<std::string>{"d"}));
}

}  // namespace
