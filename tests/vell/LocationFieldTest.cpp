// The field for a typed location over a file browser in a window: the keys that open and close
// it, what Tab completes to, and what Return selects or refuses.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "moxcore/utility/UnicodeString.h"
#include "moxui/render/Bitmap.h"
#include "moxui/render/Palette.h"
#include "moxui/render/Renderer.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TreeWindow.h"
#include "vell/sharedui/LocationField.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace {

namespace fs = std::filesystem;
using moxcore::filesupport::Dir;
using moxcore::filesupport::File;
using moxui::ui::Key;
using moxui::ui::KeyEvent;
using vell::sharedui::LocationField;
using vell::sharedui::UIShellTrackView;

// The modifiers come in as a plain number so that callers can combine flags with |; the cast turns
// the result back into the event's type.
KeyEvent Character(char16_t c, unsigned char modifiers = 0) {
    KeyEvent event;
    event.key = Key::kCharacter;
    event.character = c;
    event.modifiers = moxui::ui::Modifiers(modifiers);
    return event;
}

// For keys that type no character, such as Tab, Return and Escape.
KeyEvent Press(Key key) {
    KeyEvent event;
    event.key = key;
    return event;
}

// Runs a real folder tree, a browser in a window and the field over it. Keys go through the
// window's dispatch, so the tests also cover who has the focus, while results are read from the
// field's text and message and from the browser's selection.
class LocationFieldTest : public ::testing::Test {
protected:
    LocationFieldTest() {
        root = fs::temp_directory_path() / ("vell-location-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(std::random_device()()));
        // "Videos" and "Visuals" share their first two letters so that completion has a common
        // part to find; ".hidden" checks that dotted names stay out until a dot is typed.
        for (const char* folder : {"Videos", "Visuals", ".hidden", "Shots"}) {
            fs::create_directories(root / folder);
        }
        // In Shots, one file is visible and of the accepted type; the others are kept out by their
        // type or by their leading dot.
        for (const char* file :
             {"Shots/Trailer.kinemoproj", "Shots/notes.txt", "Shots/.secret.kinemoproj"}) {
            std::ofstream(root / file) << "x";
        }
        auto* track = window.platform->GetTrackView();
        browser = static_cast<UIShellTrackView*>(
            track->InstallOverlay(std::make_unique<UIShellTrackView>(track), false));
        // The root and the file type are given before Reset, which builds the tree from them.
        browser->SetRootFolders({Dir(root)});
        browser->AddFileType(u".kinemoproj", false);
        browser->Reset();
        field = std::make_unique<LocationField>(*browser, *window.scroll);
        // Send delivers to the focused view, so the keys that open the field must start out at the
        // browser's platform view.
        window.dialog->UI_SetFocus(window.platform.get());
    }
    ~LocationFieldTest() override {
        // The field refers to the browser and the window's scroll view, so it goes while both
        // still exist.
        field.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // A key as the window routes it: to whatever has the focus.
    void Send(const KeyEvent& event) { window.dialog->UI_DispatchKeyDown(event); }
    std::string FocusID() const {
        auto* focus = window.dialog->UI_GetFocus();
        // A missing focus becomes a text of its own, so a failed comparison can print it.
        return focus == nullptr ? "(none)" : focus->GetID();
    }
    // Goes through File so that the path has the same form as those Selected returns. It is built
    // from the test's root, whatever HOME says.
    std::u16string Home(const std::string& relative = "") const {
        return File(relative.empty() ? root : root / relative).GetPath();
    }
    // Lists files only: a selected folder leaves this empty, so tests about folders look at the
    // selected entries instead.
    std::vector<std::u16string> Selected() const {
        std::vector<std::u16string> paths;
        for (const File& file : browser->SelectedFiles()) {
            paths.push_back(file.GetPath());
        }
        return paths;
    }

    fs::path root;
    // The second rectangle is the browser's view: left 10, top 40, 280 wide. The first test
    // expects the field at exactly that place and width.
    testsupport::TreeWindow window{{0, 0, 600, 400}, {10, 40, 280, 300}};
    UIShellTrackView* browser = nullptr;  // owned by the platform view's track view
    std::unique_ptr<LocationField> field;
};

TEST_F(LocationFieldTest, CtrlLSlashAndTildeOpenTheFieldAndEscapeGivesTheFocusBack) {
    // The shortcuts open an empty field, while "/" and "~" are also the first character of the
    // path and must not be lost.
    struct Case {
        const char* what;
        KeyEvent key;
        std::u16string text;
    } cases[] = {
        {"Ctrl+L", Character(u'l', moxui::ui::kModControl), u""},
        {"Ctrl+Shift+L", Character(u'L', moxui::ui::kModControl | moxui::ui::kModShift), u""},
        {"/", Character(u'/'), u"/"},
        {"~", Character(u'~'), u"~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Send(c.key);
        ASSERT_TRUE(field->IsOpen());
        EXPECT_EQ(field->GetText(), c.text);
        EXPECT_EQ(FocusID(), LocationField::kFieldID);
        const auto node = window.dialog->GetNodeForID(LocationField::kFieldID);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->UI_GetLocalRectF(true).left, 10.0f) << "over the browser's view";
        EXPECT_EQ(node->UI_GetLocalRectF(true).top, 40.0f);
        EXPECT_EQ(node->UI_GetLocalRectF(true).width, 280.0f);
        Send(Press(Key::kEscape));
        // Closing has to remove both the field and its message and give back the focus, or the
        // next case would send its key to the wrong place.
        EXPECT_FALSE(field->IsOpen());
        EXPECT_FALSE(window.dialog->GetNodeForID(LocationField::kFieldID));
        EXPECT_FALSE(window.dialog->GetNodeForID(LocationField::kMessageID));
        EXPECT_EQ(window.dialog->UI_GetFocus(), window.platform.get());
    }
    Send(Character(u'/', moxui::ui::kModAlt));
    EXPECT_FALSE(field->IsOpen()) << "Alt+/ is not typing";

    // Once the field is destroyed, the browser has nobody to ask, and the shortcut must do nothing
    // instead of reaching the old object.
    field.reset();
    Send(Character(u'l', moxui::ui::kModControl));
    EXPECT_FALSE(window.dialog->GetNodeForID(LocationField::kFieldID)) << "no field, no request";
}

TEST_F(LocationFieldTest, TabCompletesAsFarAsTheMatchingEntriesAgreeAndListsTheRest) {
    // With HOME set to the test's folder, "~" stands for a known tree; the variable is put back
    // when the test ends.
    const testsupport::ScopedEnvironmentVariable home("HOME", root.string());
    const std::u16string top = File(root).GetPath();
    // For "~/V" the matches Videos and Visuals agree as far as "Vi", so that much is filled in and
    // both are listed; from "~/Vi" nothing can be added. A single match is completed in full, a
    // folder with its slash. "~/Shots/" has one match because the other two files are filtered or
    // hidden, which is also why "n" finds nothing. "Vis" without a leading "/" or "~" is looked up
    // in the browser's root folder.
    struct Case {
        std::u16string typed;
        std::u16string completed;
        std::u16string message;  // the line below the field: why not, or the candidates
    } cases[] = {
        {u"~", u"~/", u""},
        {u"~/V", u"~/Vi", u"Videos/\nVisuals/"},
        {u"~/Vi", u"~/Vi", u"Videos/\nVisuals/"},
        {u"~/", u"~/", u"Shots/\nVideos/\nVisuals/"},
        {u"~/Vid", u"~/Videos/", u""},
        {u"~/.", u"~/.hidden/", u""},
        {u"~/Shots/", u"~/Shots/Trailer.kinemoproj", u""},
        {u"~/Shots/n", u"~/Shots/n", u"Nothing here begins with “n”."},
        {top + u"/Sh", top + u"/Shots/", u""},
        {u"Vis", u"Visuals/", u""},
        {u"~/Zz", u"~/Zz", u"Nothing here begins with “Zz”."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(moxcore::utility::UTF16to8(c.typed));
        // Open is called on a field that is still open from the last case; it replaces the text,
        // so nothing of the previous path may remain.
        field->Open(c.typed);
        Send(Press(Key::kTab));
        EXPECT_EQ(field->GetText(), c.completed);
        EXPECT_EQ(moxcore::utility::UTF16to8(field->GetMessage()),
                  moxcore::utility::UTF16to8(c.message));
        EXPECT_EQ(FocusID(), LocationField::kFieldID) << "Tab stays in the field";
    }
}

TEST_F(LocationFieldTest, AListOfManyCandidatesShowsEightAndCountsTheRest) {
    const testsupport::ScopedEnvironmentVariable home("HOME", root.string());
    for (int take = 1; take <= 11; ++take) {
        // The numbers are padded to two digits, so Take 01 to Take 11 list in the order they were
        // made.
        fs::create_directories(
            root / ("Take " + std::string(take < 10 ? "0" : "") + std::to_string(take)));
    }
    field->Open(u"~/Ta");
    Send(Press(Key::kTab));
    // The names agree up to the space; after it some go on with 0 and others with 1.
    EXPECT_EQ(field->GetText(), u"~/Take ");
    EXPECT_EQ(moxcore::utility::UTF16to8(field->GetMessage()),
              "Take 01/\nTake 02/\nTake 03/\nTake 04/\nTake 05/\nTake 06/\nTake 07/\nTake "
              "08/\n… and 3 more");
    const auto message = window.dialog->GetNodeForID(LocationField::kMessageID);
    ASSERT_TRUE(message);
    const float listHeight = message->UI_GetLocalRectF(true).height;
    // Eight names and the counting line make nine lines; at 13 units each that is at least 117.
    EXPECT_GE(listHeight, 9 * 13.0f) << "every line of the list has room";
    // A one-line message afterwards takes one line's height again.
    field->Open(u"~/Zz");
    Send(Press(Key::kTab));
    // The same node is measured again, so this fails if the box keeps the height of the longer
    // list.
    EXPECT_LT(message->UI_GetLocalRectF(true).height, listHeight / 4);
}

// The message lies over the browser's rows on a panel of its own: in either theme, what shows
// in its box is the panel and its text, never a row's text beneath.
TEST_F(LocationFieldTest, TheMessageLiesOnAnOpaquePanelInBothThemes) {
    const testsupport::ScopedEnvironmentVariable home("HOME", root.string());
    // Puts text beneath the message, which would show through if the panel were missing or
    // see-through.
    browser->ExpandAll(nullptr);  // rows under the message
    for (const moxui::render::Palette* palette :
         {&moxui::render::Palette::Light(), &moxui::render::Palette::Dark()}) {
        SCOPED_TRACE(palette->name);
        window.dialog->UI_SetPalette(*palette);
        field->Open(u"~/V");
        Send(Press(Key::kTab));
        const auto message = window.dialog->GetNodeForID(LocationField::kMessageID);
        ASSERT_TRUE(message);
        const moxcore::geom::RectF box = message->UI_GetWindowRectF();
        const moxui::render::Bitmap picture = moxui::render::RenderWindow(*window.dialog, 2.0f);
        int panel = 0;
        int all = 0;
        double ink = 1.0;
        // The picture is drawn at twice the window's scale, so the box is doubled too, then drawn
        // in by two pixels on each side to leave its edge out. A box starting at 10 is read from
        // pixel 22.
        for (int y = static_cast<int>(box.top * 2) + 2; y < static_cast<int>(box.Bottom() * 2) - 2;
             ++y) {
            for (int x = static_cast<int>(box.left * 2) + 2;
                 x < static_cast<int>(box.Right() * 2) - 2; ++x) {
                // Sets full opacity so that the comparison with the palette's color depends on
                // red, green and blue alone.
                const moxui::render::Color c = picture.GetPixel(x, y) | 0xFF000000;
                ++all;
                panel += c == palette->menuBackground;
                // Keeps the strongest contrast found. It starts at 1.0, the ratio of a color to
                // itself, so a panel without any text fails the check below.
                ink = std::max(ink, moxui::render::ContrastRatio(c, palette->menuBackground));
            }
        }
        // Text may cover up to a quarter of the box. An empty box fails as well, since 0 is not
        // greater than 0.
        EXPECT_GT(panel, all * 3 / 4) << "the panel fills the box";
        EXPECT_GE(ink, 4.5) << "its text reads on it";
        field->Close();
    }
}

TEST_F(LocationFieldTest, ReturnSelectsWhatThePathNamesOrSaysWhyNot) {
    const testsupport::ScopedEnvironmentVariable home("HOME", root.string());
    // "~/Shots/notes.txt" exists, but its type is not one the browser shows, so it is refused like
    // a missing file. "/" is refused because it lies outside the browser's root. The path through
    // ".." is found, but it names a folder, so the list of files stays empty.
    struct Case {
        std::u16string typed;
        bool found;
        std::vector<std::u16string> selectedFiles;
    } cases[] = {
        {u"~/Shots/Trailer.kinemoproj", true, {Home("Shots/Trailer.kinemoproj")}},
        {u"~/Videos/../Shots/", true, {}},
        {u"~/Shots/notes.txt", false, {}},
        {u"~/Shots/missing.kinemoproj", false, {}},
        {u"/", false, {}},
        {u"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(moxcore::utility::UTF16to8(c.typed));
        // Drops the previous case's selection; otherwise a refused path could seem to have
        // selected something.
        browser->DoDeselectAll();
        field->Open(c.typed);
        Send(Press(Key::kReturn));
        // Success closes the field and leaves no message; a refusal keeps it open with a reason,
        // so the typed path can be corrected.
        EXPECT_EQ(field->IsOpen(), !c.found);
        EXPECT_EQ(field->GetMessage().empty(), c.found);
        EXPECT_EQ(Selected(), c.selectedFiles);
        if (!c.found) {
            field->Close();
        }
    }
    // The folder named with ".." is the one selected, its parents expanded.
    field->Open(u"~/Videos/../Shots");
    Send(Press(Key::kReturn));
    // The test stops here if nothing is selected, because front() on an empty list is undefined.
    ASSERT_EQ(browser->NumSelectedEntries(), 1u);
    std::u16string text;
    browser->SelectedEntries().front()->GetNodeText(0, text);
    EXPECT_EQ(text, u"Shots");
    EXPECT_TRUE(browser->GetRootEntry()->GetChildren().front()->IsExpanded());
}

// Where rights matter the checks run as a user without them: as root, in a child process that
// becomes `nobody` (root may enter every folder); otherwise as the user running the tests. The
// folders' modes shut out their owner too: 0000 lets nobody in, 0311 lets one enter but not list.
bool CanBecomeNobody() {
    // An ordinary user needs no change of identity, so there is nothing to try out.
    if (::geteuid() != 0) {
        return true;
    }
    // Giving up root cannot be undone in the process that does it, so the attempt is made in a
    // child and its exit code is the answer.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(::setgid(65534) == 0 && ::setuid(65534) == 0 ? 0 : 1);
    }
    int status = 0;
    // A failed fork gives -1 and ends the test of conditions here, before waitpid could be asked
    // to wait for any child.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void BecomeUserWithoutRights() {
    // The order matters: once the user id is given up, the process may no longer change its
    // groups. Without root the first condition is false and nothing happens.
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        std::fprintf(stderr, "cannot become nobody\n");
        // A code other than 0 makes the expected exit below fail, so the checks cannot pass while
        // still running as root.
        std::_Exit(2);
    }
}

TEST_F(LocationFieldTest, WithoutRightsEachPathSaysWhyOrOpensByItsFullPath) {
    if (!CanBecomeNobody()) {
        GTEST_SKIP() << "running as root without the right to become nobody";
    }
    const testsupport::ScopedEnvironmentVariable home("HOME", root.string());
    for (const char* file :
         {"Locked/inside.kinemoproj", "Shared/open.kinemoproj", "Shared/Deeper/deep.kinemoproj"}) {
        // The files are made while the folders still have ordinary modes; afterwards their own
        // owner could not write there.
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "x";
    }
    fs::permissions(root / "Locked", fs::perms::none);
    fs::permissions(root / "Shared", static_cast<fs::perms>(0311));
    // The pipe has the accepted extension, so its refusal must come from what it is and not from
    // its name.
    ASSERT_EQ(::mkfifo((root / "Shots" / "pipe.kinemoproj").c_str(), 0666), 0);

    // In Shared a path can be followed though the folder cannot be listed, so a missing file there
    // is known to be missing. In Locked nothing can be looked up, so the answer is about
    // permission.
    struct Case {
        const char* typed;
        const char* message;  // empty: selected
        std::u16string selected;
    } const cases[] = {
        {"~/Locked/inside.kinemoproj", "You do not have permission to open that place.", {}},
        {"~/Shared/open.kinemoproj", "", Home("Shared/open.kinemoproj")},
        {"~/Shared/Deeper/deep.kinemoproj", "", Home("Shared/Deeper/deep.kinemoproj")},
        {"~/Shared/missing.kinemoproj", "There is no such file or folder.", {}},
        {"~/Shots/pipe.kinemoproj", "That is not a regular file or a folder.", {}},
    };
    // The block runs in a child process, so the loss of rights does not reach the test itself.
    // Failures recorded by expectations there would not be seen by the parent, so mismatches are
    // printed to stderr and counted, and the exit code carries the result.
    EXPECT_EXIT(
        {
            BecomeUserWithoutRights();
            int wrong = 0;
            for (const Case& c : cases) {
                browser->DoDeselectAll();
                field->Open(moxcore::utility::UTF8to16(c.typed));
                Send(Press(Key::kReturn));
                const std::string message = moxcore::utility::UTF16to8(field->GetMessage());
                const std::vector<std::u16string> selected = Selected();
                // The message must match, and the selection must be exactly the one file, or empty
                // where a refusal is expected.
                const bool right =
                    message == c.message &&
                    (c.selected.empty() ? selected.empty() : selected == std::vector{c.selected});
                if (!right) {
                    std::fprintf(stderr, "%s: said \"%s\", %zu selected\n", c.typed,
                                 message.c_str(), selected.size());
                    ++wrong;
                }
                field->Close();
            }
            // Tab in a folder that may not be listed says so, not that nothing matches.
            for (const char* typed : {"~/Shared/op", "~/Locked/in"}) {
                // Completing "op" needs a listing of Shared, which its mode forbids, even though
                // Return opens the full path of a file in it.
                field->Open(moxcore::utility::UTF8to16(typed));
                Send(Press(Key::kTab));
                const std::string message = moxcore::utility::UTF16to8(field->GetMessage());
                if (message != "You do not have permission to open that place.") {
                    std::fprintf(stderr, "Tab after %s: said \"%s\"\n", typed, message.c_str());
                    ++wrong;
                }
                field->Close();
            }
            std::_Exit(wrong == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Back in the parent, the owner gets the rights back, without which the fixture could not list
    // and remove these folders.
    fs::permissions(root / "Locked", fs::perms::owner_all);
    fs::permissions(root / "Shared", fs::perms::owner_all);
}

}  // namespace
