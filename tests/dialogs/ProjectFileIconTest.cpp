// The import dialog's browser marks each server's project files with the mark of that server's
// sources: a film strip for sequences, stacked layers for compositions. An icon never changes
// what the dialog does when a server cannot answer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dialogs/ProjectFileIcon.h"
#include "moxcore/filesupport/File.h"
#include "moxui/pictor/VectorImage.h"
#include "moxui/render/Bitmap.h"
#include "moxui/render/Canvas.h"
#include "support/ImportDialogFixture.h"
#include "tessel/EmbeddedServer.h"
#include "tessel/Faults.h"
#include "tessel/LinkError.h"
#include "vell/sharedui/UIShellFileNode.h"
#include "vell/utility/PictorImageResourceCache.h"
#include "vell/utility/ResourceManager.h"

namespace dialogs_test {
namespace {

using ImagePtr = boost::intrusive_ptr<moxui::pictor::ImageInterface>;

// MarkOf counts pixels that equal one of these two colours exactly, so blended edge pixels count
// for neither. If the icons change colour, these have to follow.
constexpr std::uint32_t kFilmBlue = 0xFF5A8FD8;
constexpr std::uint32_t kLayerPurple = 0xFF9A6BD8;

enum class Mark { kFilm, kLayers, kNone };

// What a person sees on the icon drawn at `scale`: which of the two marks it carries.
Mark MarkOf(const ImagePtr& image, float scale = 1.0f) {
    // An icon 16 units wide fills 16, 24 or 32 pixels at the scales 1, 1.5 and 2. The rectangle
    // drawn into stays at 16 units, since the canvas is given the scale.
    const auto side = static_cast<std::int32_t>(std::lround(16 * scale));
    moxui::render::Bitmap bitmap(side, side, 0xFFFFFFFF);
    {
        moxui::render::Canvas canvas(bitmap, scale);
        canvas.DrawImage(*image, {0, 0, 16, 16});
    }
    int blue = 0;
    int purple = 0;
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            blue += bitmap.GetPixel(x, y) == kFilmBlue;
            purple += bitmap.GetPixel(x, y) == kLayerPurple;
        }
    }
    // One pixel of a colour is enough, but the other colour has to be absent; an icon with both,
    // or with neither, gives kNone.
    if (blue > 0 && purple == 0) {
        return Mark::kFilm;
    }
    if (purple > 0 && blue == 0) {
        return Mark::kLayers;
    }
    return Mark::kNone;
}

// The tests compare this pointer with a row's, so a row passes by holding the very object the
// cache hands out, not one that merely looks alike.
ImagePtr DocumentImage() {
    return vell::utility::GetPictorImageCache().GetImage(vell::utility::GetResourceManager(),
                                                         nullptr, vell::utility::kFileImage,
                                                         vell::utility::kRawImageFileType);
}

// The kind is matched exactly: "sequence" in lower case and an empty kind both get the layers.
TEST(ProjectFileIconTest, SequencesGetTheFilmStripEveryOtherKindTheLayers) {
    struct Case {
        const char16_t* kind;
        Mark mark;
    };
    for (const Case& c : {Case{u"Sequence", Mark::kFilm}, Case{u"Composition", Mark::kLayers},
                          Case{u"sequence", Mark::kLayers}, Case{u"", Mark::kLayers}}) {
        SCOPED_TRACE(std::string(c.kind, c.kind + std::char_traits<char16_t>::length(c.kind)));
        const ImagePtr icon = tesselui::ProjectFileIcon(c.kind);
        // A null icon fails here as well, because the cast then yields null. The assertion is
        // fatal since the icon is dereferenced next.
        ASSERT_NE(dynamic_cast<const moxui::pictor::VectorImage*>(icon.get()), nullptr);
        EXPECT_EQ(icon->GetWidth(), 16);
        for (const float scale : {1.0f, 1.5f, 2.0f}) {
            EXPECT_EQ(MarkOf(icon, scale), c.mark) << "at scale " << scale;
        }
    }
}

class ProjectFileIconDialogTest : public ImportDialogTest {
protected:
    // Reveals the file in the browser first and takes the image from the row that gives. Without a
    // row it records a failure and returns an empty pointer.
    ImagePtr RowImage(Dialog& dialog, const std::string& name) {
        vell::sharedui::UIShellFileNode* row =
            Browser(dialog).RevealFile(moxcore::filesupport::File(FilePath(name)));
        if (row == nullptr) {
            ADD_FAILURE() << "no row for " << name;
            return {};
        }
        return row->GetNodeImage();
    }

    tesselui::ServerList servers = BuiltInServers();
};

TEST_F(ProjectFileIconDialogTest, EachServersFilesCarryTheMarkOfItsSources) {
    DialogPtr dialog = MakeDialog(servers);
    EXPECT_EQ(MarkOf(RowImage(*dialog, "Edit.vireoproj")), Mark::kFilm);
    EXPECT_EQ(MarkOf(RowImage(*dialog, "Trailer.kinemoproj")), Mark::kLayers);

    // Narrowed to Vireo and back: the marks stay with their files.
    Run(*dialog, [&](ImportDialogPerson& p) {
        // Entry 0 stands for all servers, so entry 2 is the second in the list, servers[1].
        p.driver.PickPopupEntry("ServerPopup", 2);
        EXPECT_EQ(MarkOf(RowImage(*dialog, "Edit.vireoproj")), Mark::kFilm);
        p.driver.PickPopupEntry("ServerPopup", 0);
        EXPECT_EQ(MarkOf(RowImage(*dialog, "Trailer.kinemoproj")), Mark::kLayers);
        p.driver.ClickNode("CancelButton");
    });
}

TEST_F(ProjectFileIconDialogTest, AServerOfAnotherNameIsMarkedByItsKind) {
    // A third server whose sources are sequences, with a project type of its own.
    std::filesystem::copy_file(FilePath("Edit.vireoproj"), FilePath("Cut.lumenproj"));
    // Name and project type are both new, so a film strip can come from the kind alone. The server
    // has to join the list before the dialog is made from it.
    servers.push_back({tessel::MakeEmbeddedServer(u"Lumen", u"Sequence", {u".lumenproj"}), 1});
    DialogPtr dialog = MakeDialog(servers);
    EXPECT_EQ(MarkOf(RowImage(*dialog, "Cut.lumenproj")), Mark::kFilm);
}

TEST_F(ProjectFileIconDialogTest, AServerThatCannotTellItsKindKeepsThePlainPage) {
    // The "@*" makes every call fail, and it is loaded first because the dialog already asks for
    // kinds while it is constructed.
    tessel::faults::Load("Server.GetSourceKind@*=5");
    DialogPtr dialog = MakeDialog(servers);
    EXPECT_EQ(RowImage(*dialog, "Edit.vireoproj"), DocumentImage());
    EXPECT_EQ(RowImage(*dialog, "Trailer.kinemoproj"), DocumentImage());
    EXPECT_TRUE(backend.GetAlerts().empty());
}

// With a single server the title asks for its kind first and the icon second, so "@1" hits the
// title's question and "@2" the icon's.
TEST_F(ProjectFileIconDialogTest, TheIconAsksAfterTheSingleServerTitleSoFailuresStayWhereTheyWere) {
    tesselui::ServerList vireo = {servers.at(1)};
    {
        SCOPED_TRACE("the title's question fails: construction fails as it always did");
        tessel::faults::Load("Server.GetSourceKind@1=5");
        EXPECT_THROW(MakeDialog(vireo), tessel::LinkError);
    }
    tessel::faults::Clear();
    // The failed construction has already counted a call. Starting again from zero makes the
    // title's question number 1 and the icon's number 2 for the next dialog.
    tessel::faults::ResetCounters();
    {
        SCOPED_TRACE("only the icon's question fails: the dialog opens, its title complete");
        tessel::faults::Load("Server.GetSourceKind@2=5");
        DialogPtr dialog = MakeDialog(vireo);
        // The title holds the server's kind, so a complete one shows that the first question was
        // answered.
        EXPECT_EQ(dialog->UI_GetTitle(), u"Import Vireo Sequence");
        EXPECT_EQ(RowImage(*dialog, "Edit.vireoproj"), DocumentImage());
    }
}

}  // namespace
}  // namespace dialogs_test
