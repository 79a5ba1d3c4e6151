// Pictures of dialogs built from the library's two real layouts, in English and in French: every
// control inside its rectangle, labels whole or cleanly shortened, the file browser and the
// source tree with their rows, the selection highlight and a disabled OK.
#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/intrusive_ptr.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "PictureCheck.h"
#include "TreeSupport.h"
#include "moxcore/config/Localizer.h"
#include "moxcore/filesupport/File.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/render/Canvas.h"
#include "moxui/render/Palette.h"
#include "moxui/render/Renderer.h"
#include "moxui/render/Theme.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "moxui/utility/MemoryResourceManager.h"
#include "support/SourceTree.h"
#include "vell/archive/ArchiveAdapters.h"
#include "vell/hierarchyview/HierarchyGeometry.h"
#include "vell/sharedui/UIShellFileNode.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace render_test {
namespace {

namespace fs = std::filesystem;
namespace theme = moxui::render::theme;
using moxui::render::RenderWindow;
using moxui::ui::UI_ArchivedDialog;
using vell::hierarchyview::HierarchyEntryBase;

// One run of the suite: the layout's name, used both for its XML file and as its resource name,
// and the locale whose texts are loaded.
struct LayoutCase {
    const char* file;
    const char* locale;  // empty: the keys' default texts
};

// Reads in binary so that the PNG's bytes arrive unchanged. A file that cannot be opened gives an
// empty string, which the caller's size check catches.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Recognises a clearly blue pixel without fixing the exact shade. For instance red 32 with blue
// 192 passes, while a grey fails whatever its brightness, since its red and blue are equal.
bool IsAccentLike(Color c) {
    return moxui::render::BlueOf(c) > moxui::render::RedOf(c) + 50 &&
           moxui::render::BlueOf(c) > 120;
}

// Builds a real dialog from a layout file and fills its two tree views with known content, so that
// each test only has to render and measure. The file browser shows a temporary folder on disk and
// the source tree shows entries made in memory.
class LayoutPictureTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    // The order matters: the folders must exist before they become the browser's root, and the
    // adapters, root folders and layout resource must be in place before the dialog is built from
    // them. The views can be filled only once the dialog has created them.
    void SetUp() override {
        sourceDir = testsupport::SourceDir();
        MakeFolders();
        // The locale names a text file, so "fr_FR" reads import/locales/fr_FR.txt under the source
        // directory. An empty locale loads nothing.
        if (*GetParam().locale != '\0') {
            moxcore::config::Localizer::Get().LoadFile(
                moxcore::filesupport::File(moxcore::utility::UTF8to16(
                    (sourceDir / "import" / "locales" / (std::string(GetParam().locale) + ".txt"))
                        .string())),
                GetParam().locale);
        }
        vell::archive::RegisterArchiveAdapters();
        // The browser starts from the temporary folder, so its rows do not depend on the files of
        // the machine running the test.
        vell::sharedui::UIShellTrackView::SetDefaultRootFolders(
            {moxcore::filesupport::Dir(moxcore::utility::UTF8to16(folder.string()))});
        // The layout is registered under the same name that the dialog is then asked to load; the
        // two must stay equal.
        resources.Add("XML", GetParam().file, 1033,
                      testsupport::ReadSourceFile(fs::path("dialogs") / "layouts" /
                                                  (std::string(GetParam().file) + ".xml")));
        dialog.reset(new UI_ArchivedDialog(nullptr, &resources, GetParam().file, u"Import", nullptr,
                                           true, true, {}, {}, false));
        dialog->SetButtons(Get<moxui::controls::UI_TextButton>("OkButton"),
                           Get<moxui::controls::UI_TextButton>("CancelButton"));
        // An ASSERT inside either helper returns from that helper only, but the fatal failure it
        // records keeps GoogleTest from running the test body.
        FillFileBrowser();
        FillSourceTree();
    }
    void TearDown() override {
        // The path is still empty if SetUp stopped before MakeFolders, and then there is nothing
        // to remove.
        if (!folder.empty()) {
            fs::remove_all(folder);
        }
    }

    void MakeFolders() {
        // The process id keeps test processes running side by side out of each other's folders.
        // Tests within one process reuse the name, since TearDown removes the folder after each.
        folder = fs::temp_directory_path() / ("layout-pictures-" + std::to_string(::getpid()));
        fs::create_directories(folder / "Campaign");
        fs::create_directories(folder / "Archive");
        std::ofstream(folder / "Campaign" / "Winter Campaign.kinemoproj") << "x";
        // This name does not match the .kinemoproj type that FillFileBrowser registers, unlike the
        // project beside it.
        std::ofstream(folder / "Campaign" / "Notes.txt") << "x";
    }

    // Gives null, with a non-fatal failure naming the id, both when the control is missing and
    // when it has another type. Callers that go on to use the pointer must check it. The pointer
    // owns nothing and relies on the dialog keeping the node.
    template <typename T>
    T* Get(const std::string& id) const {
        auto* node = dynamic_cast<T*>(dialog->GetNodeForID(id).get());
        EXPECT_NE(node, nullptr) << id;
        return node;
    }
    // Steps from a scroll view to the platform view inside it. The result is null when the scroll
    // view is missing or holds some other content, so callers assert on it.
    vell::trackview::MOXPlatformView* PlatformOf(const std::string& id) const {
        auto* scroll = Get<moxui::controls::UI_ScrollView>(id);
        return scroll == nullptr ? nullptr
                                 : dynamic_cast<vell::trackview::MOXPlatformView*>(
                                       scroll->GetContentView().get());
    }

    void FillFileBrowser() {
        vell::trackview::MOXPlatformView* platform = PlatformOf("ShellView");
        ASSERT_NE(platform, nullptr);
        // The browser is the first overlay of the track view that the layout created; the cast
        // fails if another kind of overlay comes first.
        browser = dynamic_cast<vell::sharedui::UIShellTrackView*>(
            platform->GetTrackView()->GetOverlays().front());
        ASSERT_NE(browser, nullptr);
        browser->AddFileType(u".kinemoproj", false);
        browser->Reset();
        // Revealing the file yields its entry, two levels into the temporary tree, which is then
        // selected. A null here means that the browser did not find the project on disk.
        auto* file = browser->RevealFile(moxcore::filesupport::File(moxcore::utility::UTF8to16(
            (folder / "Campaign" / "Winter Campaign.kinemoproj").string())));
        ASSERT_NE(file, nullptr);
        browser->DoSelectEntry(file, false);
    }

    void FillSourceTree() {
        vell::trackview::MOXPlatformView* platform = PlatformOf("CompView");
        ASSERT_NE(platform, nullptr);
        HierarchyEntryBase::Ptr root(new PaintEntry("root"));
        auto* shots = new PaintEntry("Shots", vell::utility::kFolderImage);
        shots->AddChild(new PaintEntry("Opening titles", vell::utility::kKinemoCompositionImage));
        shots->AddChild(new PaintEntry("Snow drift", vell::utility::kKinemoCompositionImage));
        root->AddChild(shots);
        root->AddChild(new PaintEntry("Final edit", vell::utility::kVireoSequenceImage));
        sourceTree = &InstallTree(*platform, root);
        // Expanding comes before the selection because row numbers count visible rows. With
        // "Shots" open the rows are Shots, Opening titles, Snow drift and Final edit; closed, row
        // 1 would be Final edit.
        sourceTree->ExpandNode(shots);
        sourceTree->DoSelectEntry(sourceTree->GetGeometry().EntryAtRow(1), false);
        sourceView = platform;
    }

    // Lists only the direct children of the root view. Anything nested deeper is covered by the
    // rectangle of the child that contains it.
    std::vector<moxui::ui::UI_Node*> VisibleControls() const {
        std::vector<moxui::ui::UI_Node*> nodes;
        for (const auto& child : dialog->GetRootView()->GetChildren()) {
            if (child->UI_IsVisible()) {
                nodes.push_back(child.get());
            }
        }
        return nodes;
    }

    fs::path sourceDir;
    fs::path folder;
    moxui::utility::MemoryResourceManager resources;
    boost::intrusive_ptr<UI_ArchivedDialog> dialog;
    vell::sharedui::UIShellTrackView* browser = nullptr;
    PaintTree* sourceTree = nullptr;
    vell::trackview::MOXPlatformView* sourceView = nullptr;
};

TEST_P(LayoutPictureTest, EveryVisibleControlIsDrawnInsideItsRectangle) {
    const Bitmap picture = RenderWindow(*dialog);
    std::vector<RectF> rects;
    for (const moxui::ui::UI_Node* node : VisibleControls()) {
        rects.push_back(node->UI_GetWindowRectF());
        // More than 20 pixels must differ from the window background by over 6 in some channel, so
        // a few stray pixels do not count as a drawn control.
        EXPECT_GT(CountPixels(picture, rects.back(),
                              [](Color c) {
                                  return !IsNear(
                                      c, moxui::render::Palette::Light().windowBackground, 6);
                              }),
                  20)
            << node->GetID() << " left no mark";
    }
    int strays = 0;
    // The area is deliberately larger than the window; ForEachPixel clips it to the picture.
    ForEachPixel(picture, {0, 0, 2000, 2000}, [&](std::int32_t x, std::int32_t y, Color c) {
        // Testing the pixel's centre matches the rule ForEachPixel uses, so a pixel on a
        // fractional edge is assigned in the same way.
        const moxcore::geom::PointF centre{x + 0.5f, y + 0.5f};
        const bool inside = std::any_of(rects.begin(), rects.end(),
                                        [&](const RectF& r) { return r.Contains(centre); });
        strays += !inside && !IsNear(c, moxui::render::Palette::Light().windowBackground, 2);
    });
    EXPECT_EQ(strays, 0);
}

TEST_P(LayoutPictureTest, LabelsAndButtonTextsFitOrEndInAnEllipsis) {
    const Bitmap picture = RenderWindow(*dialog);
    // The canvas only measures text here, so a bitmap of one pixel is enough.
    Bitmap scratch(1, 1);
    moxui::render::Canvas measure(scratch);
    for (const moxui::ui::UI_Node* node : VisibleControls()) {
        std::u16string text;
        if (const auto* label = dynamic_cast<const moxui::controls::UI_StaticText*>(node)) {
            text = label->GetValue();
        } else if (const auto* button = dynamic_cast<const moxui::controls::UI_TextButton*>(node)) {
            text = button->GetText();
            // A button's label must fit whole: a shortened OK or Cancel is a layout fault.
            EXPECT_LE(measure.MeasureText(text, {}).x,
                      node->UI_GetLocalRectF().width - 2 * theme::kTextInset)
                << node->GetID();
        } else {
            continue;
        }
        ASSERT_FALSE(text.empty()) << node->GetID();
        EXPECT_EQ(text.find(u"$$$/"), std::u16string::npos) << "an untranslated key";
        const std::u16string shown = measure.FitText(text, node->UI_GetLocalRectF().width, {});
        EXPECT_TRUE(shown == text || (!shown.empty() && shown.back() == u'\u2026'))
            << node->GetID();
        const RectF box = node->UI_GetWindowRectF();
        // The search reaches 3 units beyond the box on every side. Confined to the box, it could
        // never find ink outside it and the two edge checks below would always hold.
        const std::optional<RectF> textInk =
            InkBounds(picture, {box.left - 3, box.top - 3, box.width + 6, box.height + 6},
                      moxui::render::Palette::Light().windowBackground, 24);
        ASSERT_TRUE(textInk) << node->GetID();
        EXPECT_GE(textInk->left, box.left) << node->GetID();
        EXPECT_LE(textInk->Right(), box.Right()) << node->GetID();
    }
}

TEST_P(LayoutPictureTest, TheSelectedSourceIsHighlightedAndADisabledOkShowsIt) {
    // Row 1 ("Opening titles") is selected; its band inside the view, clear of the frame.
    const RectF view = Get<moxui::controls::UI_ScrollView>("CompView")->UI_GetWindowRectF();
    // Rows are taken to be 18 units high, so row 1 starts at y 18. Starting 2 lower with a height
    // of 14 leaves 2 units free at each end of the row.
    const RectF row{view.left + 3, sourceView->ConvertToWindow({0, 18}).y + 2, view.width - 16, 14};
    dialog->UI_SetFocus(sourceView);
    const Bitmap picture = RenderWindow(*dialog);
    // Asking for 60 percent leaves room for the icon and text drawn over the highlight. In a band
    // 200 wide that is more than 1680 of 2800 pixels.
    EXPECT_GT(CountNear(picture, row, moxui::render::Palette::Light().selection, 10),
              row.width * row.height * 0.6f);
    const RectF ok = dialog->GetNodeForID("OkButton")->UI_GetWindowRectF();
    // The enabled button has to be mostly accent coloured first; otherwise finding no accent after
    // disabling it would prove nothing.
    EXPECT_GT(CountPixels(picture, ok, IsAccentLike), ok.width * ok.height * 0.5f);
    dialog->GetNodeForID("OkButton")->UI_SetDisabled(true);
    EXPECT_EQ(CountPixels(RenderWindow(*dialog), ok, IsAccentLike), 0);
}

TEST_P(LayoutPictureTest, ASnapshotIsWrittenAsAPngOfTheWindowSize) {
    // Setting this variable keeps the pictures for viewing, since TearDown deletes the temporary
    // folder. The names differ by layout and locale, as in SELECTCOMPDLOG-fr_FR.png, so the cases
    // do not overwrite each other.
    const char* keep = std::getenv("RENDER_SNAPSHOT_DIR");
    const fs::path dir = keep != nullptr ? fs::path(keep) : folder;
    const fs::path file =
        dir / (std::string(GetParam().file) + "-" +
               (*GetParam().locale != '\0' ? GetParam().locale : "default") + ".png");
    moxui::render::SnapshotToPng(*dialog, file.string());
    const std::string bytes = ReadFile(file);
    // A PNG opens with an 8-byte signature, then the header chunk's length and type of 4 bytes
    // each, then width and height. Both sizes therefore end at byte 24.
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    const moxcore::geom::Rect32 window = dialog->UI_GetGlobalStructureRect();
    // Reads a big-endian 32-bit number, as PNG stores them: the bytes 0, 0, 2, 128 give 640. The
    // casts keep a byte of 128 or more from turning negative where char is signed.
    const auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) |
               static_cast<unsigned char>(bytes[at + 3]);
    };
    EXPECT_EQ(be32(16), window.width);
    EXPECT_EQ(be32(20), window.height);
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, LayoutPictureTest,
                         ::testing::Values(LayoutCase{"IMPORTLIVECOMPDLOG", ""},
                                           LayoutCase{"IMPORTLIVECOMPDLOG", "fr_FR"},
                                           LayoutCase{"SELECTCOMPDLOG", ""},
                                           LayoutCase{"SELECTCOMPDLOG", "fr_FR"}),
                         [](const auto& info) {
                             // Names must be unique within the suite. Every non-empty locale gets
                             // the same ending, so a second translation of one layout needs a
                             // suffix of its own.
                             return std::string(info.param.file) +
                                    (*info.param.locale != '\0' ? "_fr" : "_default");
                         });

}  // namespace
}  // namespace render_test
