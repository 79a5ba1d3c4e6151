// What the source pane says when a project cannot be opened: the file's name and a cause a
// person can act on, from the link error's code, in the user's language.
#include <gtest/gtest.h>

#include <string>

#include "browser/PaneMessage.h"
#include "moxcore/config/Localizer.h"
#include "moxcore/utility/UnicodeString.h"
#include "tessel/ErrorCodes.h"

namespace {

namespace errors = tessel::errors;
using moxcore::filesupport::File;

// The detail and the folder go in, but the expected strings hold neither, so the exact comparisons
// also show that both stay out of the message.
std::string Message(std::int32_t code) {
    return moxcore::utility::UTF16to8(tesselui::OpenFailureMessage(
        tessel::LinkError(code, "detail for the log only"), File(u"/work/Cut 3.kinemoproj")));
}

TEST(PaneMessage, TheFileNameThenTheCauseOfEachKindOfFailure) {
    const std::string first = "“Cut 3.kinemoproj” cannot be opened.\n";
    // A code without a cause of its own is expected as eight uppercase hex digits of its unsigned
    // value, so -1 reads 0xFFFFFFFF.
    const struct {
        std::int32_t code;
        std::string cause;
    } cases[] = {
        {errors::kFileNotFound, "The file is missing or cannot be read."},
        {errors::kNotAProjectFile, "It is not a project file, or it is damaged."},
        {errors::kNoServer, "No server opens files of this kind."},
        {errors::kServerLost, "Its server is not answering."},
        {errors::kServerUnavailable, "Its server is not answering."},
        {static_cast<std::int32_t>(0x000006BA), "Its server is not answering."},
        {errors::kLimitReached, "Its server has as many projects open as it allows."},
        {errors::kSourceNotFound, "The link service reported error 0x80042304."},
        {-1, "The link service reported error 0xFFFFFFFF."},
    };
    for (const auto& c : cases) {
        // The trace prints the code as signed decimal: 0x000006BA appears as 1722 and 0x80042304
        // as -2147212540.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Message(c.code), first + c.cause);
    }
    EXPECT_EQ(moxcore::utility::UTF16to8(tesselui::EmptyProjectMessage()),
              "This project has no sources.");
}

TEST(PaneMessage, FrenchAndANameThatIsNotUtf8) {
    // The name replaces @0, so a translation can place it anywhere in its sentence.
    moxcore::config::Localizer::Get().LoadText(
        "$$$/tesselui/SourcePane/CannotOpen=Impossible d’ouvrir « @0 ».\n"
        "$$$/tesselui/SourcePane/NotAProject=Ce n’est pas un fichier de projet.\n",
        "fr_FR");
    EXPECT_EQ(Message(errors::kNotAProjectFile),
              "Impossible d’ouvrir « Cut 3.kinemoproj ».\nCe n’est pas un fichier de projet.");
    // 0xE9 opens a three-byte UTF-8 sequence, but a full stop follows, so the byte cannot be
    // decoded.
    const std::u16string bad = tesselui::OpenFailureMessage(
        tessel::LinkError(errors::kFileNotFound),
        File(std::filesystem::path(std::string("/tmp/caf\xE9.kinemoproj"))));
    // Searching for the name alone keeps this check independent of the language loaded above; the
    // match also requires the full stop after the bad byte to survive.
    EXPECT_NE(bad.find(u"caf\uFFFD.kinemoproj"), std::u16string::npos)
        << "a byte that is not UTF-8 shows as U+FFFD";
}

}  // namespace
