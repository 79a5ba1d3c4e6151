// What the source tree tells its listeners as it changes: each change once, in the order it
// happened, with the entry it concerns (a spy on the tree's change notifier records them).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/SourceTreeFixture.h"
#include "support/TreeChangeSpy.h"

namespace tesselui::testing {
namespace {

using Strings = std::vector<std::string>;

std::vector<TestItem> SmallProject() {
    return {Bin("Titles", {Source("Title 1"), Bin("Inner", {Source("Deep Über")})}),
            Source("Opening"), Source("Logo")};
}

class ChangeNotificationsTest : public SourceTreeFixture {
protected:
    void Show() { ClickFileInBrowser(projects.Write("Small.kinemoproj", SmallProject())); }
    void Search(const std::u16string& text) {
        tree->SetSearchText(text);
        Settle();
    }
};

// Each top entry joins the root on its own, and the layout is applied once they are all there.
TEST_F(ChangeNotificationsTest, OpeningAProjectAddsEachTopEntryThenLaysOutOnce) {
    testsupport::TreeChangeSpy spy(*tree);
    Show();
    const Strings changes = spy.Take();
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(Strings(changes.end() - 4, changes.end()),
              (Strings{"children \"\"", "children \"\"", "children \"\"", "layout"}));
    EXPECT_EQ(std::count(changes.begin(), changes.end(), "children \"\""), 3);
}

// The expansion is told at once; the children follow one by one as the listing comes in. A
// collapse that hides the focused row moves the focus to the container and says so after it.
TEST_F(ChangeNotificationsTest, ExpansionThenItsChildrenAndACollapseMovesTheFocusAfterIt) {
    Show();
    testsupport::TreeChangeSpy spy(*tree);
    ClickTwisty("Titles");
    EXPECT_EQ(spy.Take(), (Strings{"expansion \"Titles\"", "layout", "children \"Titles\"",
                                   "children \"Titles\""}));
    ClickRow("Titles/Title 1");
    EXPECT_EQ(spy.Take(), (Strings{"layout", "selection", "focus \"Title 1\""}));
    ClickTwisty("Titles");
    EXPECT_EQ(spy.Take(), (Strings{"expansion \"Titles\"", "focus \"Titles\"", "layout"}));
}

// Only changes are told: the focus set where it is already, or a click on the row that is
// selected and focused, says nothing of the focus again.
TEST_F(ChangeNotificationsTest, SettingTheFocusItHasTellsNothing) {
    Show();
    ClickRow("Opening");
    testsupport::TreeChangeSpy spy(*tree);
    tree->SetFocusItem(EntryAt("Opening"), false);
    tree->SetFocusItem(EntryAt("Opening"), true);
    EXPECT_EQ(spy.Take(), Strings{});
    tree->SetFocusItem(EntryAt("Logo"), false);
    tree->SetFocusItem(nullptr, false);
    tree->SetFocusItem(nullptr, false);
    EXPECT_EQ(spy.Take(), (Strings{"focus \"Logo\"", "focus (none)"}));
}

// A search takes the rows away (focus first, then the selection they held), puts the results
// in with their containers expanded on the way; clearing puts the rows as they were back, the
// selection kept across it, and the focus on the collapsed container that holds it.
TEST_F(ChangeNotificationsTest, ASearchAndItsClearingInOrder) {
    Show();
    ClickTwisty("Titles");
    ClickRow("Titles/Title 1");
    ClickTwisty("Titles");
    testsupport::TreeChangeSpy spy(*tree);
    Search(u"uber");
    EXPECT_EQ(spy.Take(), (Strings{"focus (none)", "selection", "children \"\"", "layout",
                                   "children \"\"", "expansion \"Titles\"", "children \"Titles\"",
                                   "expansion \"Inner\"", "children \"Inner\"", "layout"}));
    Search(u"");
    EXPECT_EQ(spy.Take(), (Strings{"children \"\"", "children \"\"", "selection",
                                   "focus \"Titles\"", "layout"}));
}

}  // namespace
}  // namespace tesselui::testing
