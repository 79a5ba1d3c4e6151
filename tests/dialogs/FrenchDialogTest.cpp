// Both dialogs in French show French throughout: every label, button and the popup's own entry
// is a text of the French locale file, none is left in English.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "moxcore/config/Localizer.h"
#include "moxcore/utility/UnicodeString.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/controls/UI_TextButton.h"
#include "support/ImportDialogFixture.h"
#include "support/SourceTree.h"

namespace dialogs_test {
namespace {

// The texts of a locale file, each as a pattern in which "@0", "@1" stand for any value.
std::vector<std::regex> LocaleTexts(const std::string& name, std::set<std::string>& plain) {
    std::ifstream in(testsupport::SourceDir() / "import" / "locales" / name);
    std::vector<std::regex> patterns;
    for (std::string line; std::getline(in, line);) {
        // The first '=' ends the key, so a value may hold further '=' signs. Blank lines, '#'
        // lines and lines without '=' carry no text and are skipped.
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos) {
            continue;
        }
        const std::string text = line.substr(equals + 1);
        // The set keeps the raw value, with "@0" still written out. A shown text whose placeholder
        // has been filled in is therefore not found here, only through its pattern.
        plain.insert(text);
        std::string pattern;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A placeholder is '@' plus one digit, and ".+" asks for at least one character in its
            // place. For example, "Open @0?" becomes "Open .+\?". An '@' with no digit after it
            // stays a literal character.
            if (text[i] == '@' && i + 1 < text.size() && std::isdigit(text[i + 1])) {
                pattern += ".+";
                // Steps over the digit, which would otherwise be added to the pattern as a literal
                // character.
                ++i;
            } else if (std::string("\\^$.|?*+()[]{}").find(text[i]) != std::string::npos) {
                pattern += std::string("\\") + text[i];
            } else {
                pattern += text[i];
            }
        }
        patterns.emplace_back(pattern);
    }
    return patterns;
}

// Loads the French locale before a test body builds its dialog, then holds the texts of both
// locale files so that ExpectFrench can compare what the dialog shows with them.
class FrenchDialogTest : public ImportDialogTest {
protected:
    FrenchDialogTest() {
        moxcore::config::Localizer::Get().LoadFile(
            moxcore::filesupport::File(testsupport::SourceDir() / "import" / "locales" /
                                       "fr_FR.txt"),
            "fr_FR");
        french = LocaleTexts("fr_FR.txt", frenchTexts);
        // Only the plain English texts are needed, so the returned patterns are dropped.
        LocaleTexts("en_US.txt", englishTexts);
    }

    // Every text a person reads in the dialog: visible labels, buttons, the popup's first
    // entry (the others are server names and file types) and the title.
    static std::vector<std::string> ShownTexts(const Dialog& dialog) {
        // The title always comes first, so the result is never empty, even when no listed control
        // can be reached.
        std::vector<std::string> texts{moxcore::utility::UTF16to8(dialog.UI_GetTitle())};
        for (const char* id :
             {"ServerStatic", "Stat1", "Stat2", "OkButton", "CancelButton", "ServerPopup"}) {
            const auto node = dialog.GetNodeForID(id);
            // An id that the dialog lacks or does not currently show is passed over. One list of
            // ids thus serves both dialogs, and also the import dialog whose server row is hidden.
            if (!node || !node->UI_IsReachable()) {
                continue;
            }
            if (auto* label = dynamic_cast<const moxui::controls::UI_StaticText*>(node.get())) {
                texts.push_back(moxcore::utility::UTF16to8(label->GetValue()));
            } else if (auto* button =
                           dynamic_cast<const moxui::controls::UI_TextButton*>(node.get())) {
                texts.push_back(moxcore::utility::UTF16to8(button->GetText()));
            } else if (auto* popup = dynamic_cast<const moxui::controls::UI_Popup*>(node.get())) {
                // Reading the first entry with at() makes an empty popup throw instead of reading
                // past the end.
                texts.push_back(moxcore::utility::UTF16to8(popup->GetItems().at(0)));
            }
        }
        return texts;
    }

    // Each text must pass two checks: it matches some French pattern as a whole, and it is not a
    // text known only from the English file.
    void ExpectFrench(const Dialog& dialog) const {
        const std::vector<std::string> texts = ShownTexts(dialog);
        ASSERT_GE(texts.size(), 3u);  // the title and both buttons at least
        for (const std::string& text : texts) {
            const bool isFrench = std::any_of(
                french.begin(), french.end(),
                [&](const std::regex& pattern) { return std::regex_match(text, pattern); });
            EXPECT_TRUE(isFrench) << "'" << text << "' is not a French text";
            // The pattern check alone could let English through, since a French text made mostly
            // of placeholders matches nearly anything. A text spelled alike in both files is
            // accepted, which is why the French set is asked too.
            EXPECT_FALSE(englishTexts.contains(text) && !frenchTexts.contains(text))
                << "'" << text << "' is still English";
        }
    }

    std::vector<std::regex> french;
    std::set<std::string> frenchTexts;
    std::set<std::string> englishTexts;
};

TEST_F(FrenchDialogTest, TheImportDialogWithTwoServersIsFrenchThroughout) {
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers);
    // The title is looked up and set here, so the title check covers this lookup and not the title
    // that construction gave the dialog.
    dialog->UI_SetTitle(moxcore::config::Localizer::Get().GetString(
        std::string_view("$$$/tesselui/ImportSource/Title=Import Tessel Source")));
    ExpectFrench(*dialog);
    const auto* popup =
        dynamic_cast<moxui::controls::UI_Popup*>(dialog->GetNodeForID("ServerPopup").get());
    ASSERT_NE(popup, nullptr);
    // ExpectFrench accepts any text of the French file, so the exact entry is pinned here as well.
    EXPECT_EQ(popup->GetItems().at(0), u"Tous les serveurs");
}

TEST_F(FrenchDialogTest, TheImportDialogWithOneServerIsFrenchThroughout) {
    tesselui::ServerList all = BuiltInServers();
    // With a single server the server row is hidden and the title names the server, so the title
    // is left as construction made it and has to match a French pattern.
    tesselui::ServerList servers{all[1]};
    DialogPtr dialog = MakeDialog(servers);
    ExpectFrench(*dialog);
}

TEST_F(FrenchDialogTest, TheSelectDialogIsFrenchThroughout) {
    tesselui::ServerList servers = BuiltInServers();
    // This dialog is built for a file already chosen. Controls it does not show are skipped by
    // ShownTexts, but the title and at least two more texts must remain.
    DialogPtr dialog = MakeSelectDialog(servers, FilePath("Trailer.kinemoproj"));
    dialog->UI_SetTitle(moxcore::config::Localizer::Get().GetString(
        std::string_view("$$$/tesselui/ImportSource/Title=Import Tessel Source")));
    ExpectFrench(*dialog);
}

// In English the popup's first entry is the layout's own text, as before.
TEST_F(ImportDialogTest, InEnglishThePopupKeepsTheLayoutsAllServers) {
    // The plain fixture is used on purpose: its tests do not go through the FrenchDialogTest
    // constructor, which loads the French file.
    tesselui::ServerList servers = BuiltInServers();
    DialogPtr dialog = MakeDialog(servers);
    const auto* popup =
        dynamic_cast<moxui::controls::UI_Popup*>(dialog->GetNodeForID("ServerPopup").get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetItems().at(0), u"All Servers");
}

}  // namespace
}  // namespace dialogs_test
