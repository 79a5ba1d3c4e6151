// The file browser's icon per file type: a host gives the image of an extension, the files of
// that type show it, every other file shows the framework's document image.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "moxcore/filesupport/Dir.h"
#include "moxui/pictor/PixelImage.h"
#include "support/TreeFixture.h"
#include "vell/sharedui/FileTypeFilter.h"
#include "vell/sharedui/UIShellFileNode.h"
#include "vell/sharedui/UIShellFolderNode.h"
#include "vell/sharedui/UIShellTrackView.h"
#include "vell/utility/PictorImageResourceCache.h"
#include "vell/utility/ResourceManager.h"

namespace {

namespace fs = std::filesystem;
using moxcore::filesupport::Dir;
using moxcore::filesupport::File;
using vell::sharedui::FileTypeFilter;
using vell::sharedui::UIShellFileNode;
using vell::sharedui::UIShellFolderNode;
using vell::sharedui::UIShellTrackView;
using ImagePtr = FileTypeFilter::ImagePtr;

// Four pixels fill the 2 by 2 image. Each call makes a new object, and the tests tell images apart
// by pointer, not by color.
ImagePtr SolidImage(std::uint32_t color) {
    return new moxui::pictor::PixelImage(2, 2, std::vector<std::uint32_t>(4, color));
}

TEST(FileTypeFilterImages, AnExtensionsImageIsFoundInAnyCaseUntilReplacedOrRemoved) {
    FileTypeFilter filter;
    const ImagePtr kinemo = SolidImage(0xFF9A6BD8);
    const ImagePtr vireo = SolidImage(0xFF5A8FD8);
    filter.SetImage(u".kinemoproj", kinemo);
    filter.SetImage(u".vireoproj", vireo);
    struct Case {
        const char* path;
        ImagePtr image;
    };
    // The extension must match as a whole and sit at the end: "kinemoproj" without a dot has none,
    // and ".kinemoproj.bak" ends in ".bak".
    for (const Case& c : {Case{"/p/a.kinemoproj", kinemo}, Case{"/p/B.KINEMOPROJ", kinemo},
                          Case{"/p/c.vireoproj", vireo}, Case{"/p/notes.txt", nullptr},
                          Case{"/p/kinemoproj", nullptr}, Case{"/p/.kinemoproj.bak", nullptr}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(filter.ImageFor(File(c.path)), c.image);
    }

    const ImagePtr other = SolidImage(0xFF000000);
    // The spelling differs in case from the one first set, yet it replaces that entry instead of
    // adding a second.
    filter.SetImage(u".KinemoProj", other);
    EXPECT_EQ(filter.ImageFor(File("/p/a.kinemoproj")), other) << "one image per extension";
    filter.Clear();
    EXPECT_EQ(filter.ImageFor(File("/p/c.vireoproj")), vireo) << "the types go, the images stay";
    // A null image removes the entry, so the lookup gives null again.
    filter.SetImage(u".vireoproj", nullptr);
    EXPECT_EQ(filter.ImageFor(File("/p/c.vireoproj")), nullptr);
}

// A platform view that counts the repaints its track asks for.
class CountingPlatformView : public vell::testing::RecordingPlatformView {
public:
    void InvalidateTrack() override { ++invalidations; }
    int invalidations = 0;
};

// Builds a real folder with one file of each type and a browser over it. The tests change images
// through the browser and read back what the file rows report.
class FileTypeImageTest : public ::testing::Test {
protected:
    FileTypeImageTest() {
        // The process id and a random number keep test runs at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("vell-icons-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(std::random_device()()));
        fs::create_directories(folder);
        for (const char* name : {"a.kinemoproj", "b.vireoproj"}) {
            std::ofstream(folder / name) << "x";
        }
        // InstallOverlay takes over the new view and returns it as its base type, so the cast
        // restores the type that was just passed in.
        browser = static_cast<UIShellTrackView*>(
            trackView.InstallOverlay(std::make_unique<UIShellTrackView>(&trackView), false));
        // The roots and file types are set before Reset builds the tree from them; the root row is
        // looked up afterwards, since it belongs to that tree.
        browser->SetRootFolders({Dir(folder)});
        browser->AddFileType(u".kinemoproj", false);
        browser->AddFileType(u".vireoproj", false);
        browser->Reset();
        // If the tree has no first child or it is not a folder, at() or the reference cast throws,
        // which fails the test here instead of leaving a null pointer for later.
        root = &dynamic_cast<UIShellFolderNode&>(*browser->GetRootEntry()->GetChildren().at(0));
        browser->ExpandNode(root);
    }
    ~FileTypeImageTest() override {
        // The overload with an error code does not report a failed removal by throwing, which a
        // destructor must not do.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The ASSERT macros need a function returning void, so a missing row is recorded with
    // ADD_FAILURE and an empty pointer is returned.
    ImagePtr ImageOf(const std::u16string& name) const {
        const UIShellFileNode* file = root->FindChildFile(name);
        if (file == nullptr) {
            ADD_FAILURE() << "no row for the file";
            return {};
        }
        return file->GetNodeImage();
    }
    // Comes from the shared cache, so it can be compared by pointer with the image a row reports.
    static ImagePtr DocumentImage() {
        return vell::utility::GetPictorImageCache().GetImage(vell::utility::GetResourceManager(),
                                                             nullptr, vell::utility::kFileImage,
                                                             vell::utility::kRawImageFileType);
    }

    fs::path folder;
    // Declared before trackView, which keeps its address: members are built in this order and
    // destroyed in reverse.
    CountingPlatformView platform;
    vell::trackview::TrackView trackView{&platform};
    UIShellTrackView* browser = nullptr;  // owned by trackView
    UIShellFolderNode* root = nullptr;    // owned by the browser's tree
};

TEST_F(FileTypeImageTest, FilesShowTheImageOfTheirTypeAndTheDocumentOtherwise) {
    // Without this check, a document image that failed to load would make the comparisons below
    // hold between two nulls.
    ASSERT_NE(DocumentImage(), nullptr);
    EXPECT_EQ(ImageOf(u"a.kinemoproj"), DocumentImage()) << "no image given yet";

    const ImagePtr kinemo = SolidImage(0xFF9A6BD8);
    // Setting up the browser may already have asked for repaints, so the count is compared with
    // its value just before the change.
    const int repaintsBefore = platform.invalidations;
    browser->SetFileTypeImage(u".kinemoproj", kinemo);
    EXPECT_GT(platform.invalidations, repaintsBefore) << "the rows shown are repainted";
    EXPECT_EQ(ImageOf(u"a.kinemoproj"), kinemo) << "a row already shown takes the image";
    EXPECT_EQ(ImageOf(u"b.vireoproj"), DocumentImage());

    browser->SetFileTypeImage(u".kinemoproj", nullptr);
    EXPECT_EQ(ImageOf(u"a.kinemoproj"), DocumentImage());
}

TEST_F(FileTypeImageTest, ImagesStayThroughANarrowerFilterAndAReset) {
    const ImagePtr vireo = SolidImage(0xFF5A8FD8);
    browser->SetFileTypeImage(u".vireoproj", vireo);
    // Clearing the types and adding one back narrows the filter. The image was set before that and
    // must not go with the types; the row of the other file disappears without a Reset.
    browser->ClearFileTypes();
    browser->AddFileType(u".vireoproj", false);
    EXPECT_EQ(root->FindChildFile(u"a.kinemoproj"), nullptr);
    EXPECT_EQ(ImageOf(u"b.vireoproj"), vireo);

    browser->Reset();
    // Reset builds new rows, so the root pointer from the constructor must not be used after it.
    // It is fetched again and expanded before the file is looked up.
    root = &dynamic_cast<UIShellFolderNode&>(*browser->GetRootEntry()->GetChildren().at(0));
    browser->ExpandNode(root);
    EXPECT_EQ(ImageOf(u"b.vireoproj"), vireo) << "the new rows of a rebuilt tree";
}

}  // namespace
