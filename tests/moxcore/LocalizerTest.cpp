#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "moxcore/config/Localizer.h"
#include "moxcore/utility/Error.h"

namespace {

using moxcore::config::Localizer;
using moxcore::filesupport::File;

class LocalizerTest : public testing::Test {
protected:
    void TearDown() override { localizer.Reset(); }
    Localizer& localizer = Localizer::Get();
};

TEST_F(LocalizerTest, DefaultTextWithoutTable) {
    EXPECT_EQ(localizer.GetString("$$$/tesselui/ImportDlog/OK=OK"), u"OK");
    EXPECT_EQ(localizer.GetString("$$$/a/B=Text = with equals"), u"Text = with equals");
    EXPECT_EQ(localizer.GetString("$$$/a/Empty="), u"");
    EXPECT_EQ(localizer.GetString("$$$/a/NoDefault"), u"$$$/a/NoDefault");
    EXPECT_EQ(localizer.GetString("Plain text=1"), u"Plain text=1");
    EXPECT_EQ(localizer.GetString(std::u16string_view(u"$$$/a/U=S\u00E9quence")), u"S\u00E9quence");
    EXPECT_EQ(localizer.GetLocaleName(), "en_US");
}

TEST_F(LocalizerTest, TableTextWinsOverDefault) {
    localizer.LoadText(
        "\xEF\xBB\xBF# comment\r\n\r\n$$$/tessel/OK=D'accord\r\n"
        "$$$/tessel/Multi=Ligne 1\\nLigne 2\n$$$/tessel/Empty=\n$$$/tessel/Path=C:\\\\dir",
        "fr_FR");
    EXPECT_EQ(localizer.GetString("$$$/tessel/OK=OK"), u"D'accord");
    EXPECT_EQ(localizer.GetString("$$$/tessel/Multi=x"), u"Ligne 1\nLigne 2");
    EXPECT_EQ(localizer.GetString("$$$/tessel/Empty=Not empty"), u"");
    EXPECT_EQ(localizer.GetString("$$$/tessel/Path=x"), u"C:\\dir");
    EXPECT_EQ(localizer.GetString("$$$/tessel/Missing=Default"), u"Default");
    EXPECT_EQ(localizer.GetLocaleName(), "fr_FR");
    localizer.Reset();
    EXPECT_EQ(localizer.GetString("$$$/tessel/OK=OK"), u"OK");
}

TEST_F(LocalizerTest, BadTextIsRefusedAndChangesNothing) {
    localizer.LoadText("$$$/k/A=Avant", "fr_FR");
    EXPECT_THROW(localizer.LoadText("$$$/k/A=Apr\xC3\xA8s\nno equals sign\n", "de_DE"),
                 moxcore::utility::Error);
    EXPECT_THROW(localizer.LoadText("k/A=not a key\n", "de_DE"), moxcore::utility::Error);
    EXPECT_EQ(localizer.GetString("$$$/k/A=Before"), u"Avant");
    EXPECT_EQ(localizer.GetLocaleName(), "fr_FR");
}

TEST_F(LocalizerTest, ParenthesizedLayoutTexts) {
    localizer.LoadText("$$$/tessel/TesselProj=Projet :", "fr_FR");
    EXPECT_EQ(localizer.LocalizeParenthesized(u"($$$/tessel/TesselProj=Project:)"), u"Projet :");
    EXPECT_EQ(localizer.LocalizeParenthesized(u"($$$/tessel/Cancel=Cancel)"), u"Cancel");
    EXPECT_EQ(localizer.LocalizeParenthesized(u"Kinemo Project"), u"Kinemo Project");
    EXPECT_EQ(localizer.LocalizeParenthesized(u"(plain)"), u"(plain)");
    EXPECT_EQ(localizer.LocalizeParenthesized(u"($$$/tessel/TesselProj=x"),
              u"($$$/tessel/TesselProj=x");
    EXPECT_EQ(localizer.LocalizeParenthesized(u"()"), u"()");
    EXPECT_EQ(localizer.LocalizeParenthesized(u""), u"");
}

TEST_F(LocalizerTest, LoadsFilesAndRefusesMissingOnes) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("moxcore-locale-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path) << "$$$/tessel/TesselServer=Serveur Tessel :\n";
    localizer.LoadFile(File(path), "fr_FR");
    std::filesystem::remove(path);
    EXPECT_EQ(localizer.GetString("$$$/tessel/TesselServer=Tessel Server:"), u"Serveur Tessel :");
    EXPECT_THROW(localizer.LoadFile(File(path), "de_DE"), moxcore::utility::Error);
    EXPECT_EQ(localizer.GetLocaleName(), "fr_FR");
}

TEST(Localizer, KeyOf) {
    EXPECT_EQ(Localizer::KeyOf("$$$/a/B=Text=x"), "$$$/a/B");
    EXPECT_EQ(Localizer::KeyOf("$$$/a/B"), "$$$/a/B");
    EXPECT_EQ(&Localizer::Get(), &Localizer::Get());
}

}  // namespace
