// The order the file browser lists names in: natural, regardless of case, accented letters
// beside their plain ones; under a plain collation and under each UTF-8 locale this machine has.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

#include "moxcore/utility/UnicodeString.h"
#include "vell/sharedui/FileNameOrder.h"

namespace {

using vell::sharedui::FileNameOrder;
using vell::sharedui::KeyedEntry;
using Names = std::vector<std::string>;

// The collation has its effect in Keyed, which builds the sort key; Before is passed without the
// order object and compares finished entries. So the names are keyed by one order first, then
// sorted, and the original names are read back.
Names Sorted(const FileNameOrder& order, const Names& names) {
    std::vector<KeyedEntry> entries;
    for (const std::string& name : names) {
        entries.push_back(order.Keyed({moxcore::utility::UTF8to16(name), false}));
    }
    std::sort(entries.begin(), entries.end(), FileNameOrder::Before);
    Names sorted;
    for (const KeyedEntry& keyed : entries) {
        sorted.push_back(moxcore::utility::UTF16to8(keyed.entry.name));
    }
    return sorted;
}

struct OrderCase {
    const char* what;
    Names given;
    Names sorted;
};

// Compared character by character, "Shot 10" would come before "Shot 2"; here 2 < 10 < 101.
// "Échelle" leads "Episode" because c precedes p once the accent is set aside, and "Episode"
// precedes "Épisode" because the accent decides a tie. In the case of "b" and "B" the input order
// is the reverse of the expected one, so a sort that merely kept equal names in place would fail.
const OrderCase kCases[] = {
    {"numbers compare as numbers",
     {"Shot 1001", "Shot 101", "Shot 1010", "Shot 2", "Shot 10"},
     {"Shot 2", "Shot 10", "Shot 101", "Shot 1001", "Shot 1010"}},
    {"case is ignored", {"ZZZ last", "aaa first", "Mid"}, {"aaa first", "Mid", "ZZZ last"}},
    {"accented letters sit beside their plain ones",
     {"naïve", "Épisode", "zebra", "Essai", "Episode", "Échelle"},
     {"Échelle", "Episode", "Épisode", "Essai", "naïve", "zebra"}},
    {"names equal but for case keep one order", {"b", "B", "a"}, {"a", "B", "b"}},
    {"a number inside a name",
     {"take12b", "take3b", "take100a"},
     {"take3b", "take12b", "take100a"}},
};

// Sets LC_COLLATE for the scope and puts the previous one back.
class ScopedCollation {
public:
    // Passing nullptr asks for the current locale without changing it. The answer is copied into a
    // string because a later setlocale call may overwrite the returned buffer.
    explicit ScopedCollation(const char* locale) : previous(std::setlocale(LC_COLLATE, nullptr)) {
        accepted = std::setlocale(LC_COLLATE, locale) != nullptr;
    }
    // This also runs after a refused locale, where it changes nothing, since a failed setlocale
    // leaves the old one in force.
    ~ScopedCollation() { std::setlocale(LC_COLLATE, previous.c_str()); }
    // A copy would restore the old collation a second time, at the end of its own life.
    ScopedCollation(const ScopedCollation&) = delete;
    ScopedCollation& operator=(const ScopedCollation&) = delete;

    bool accepted = false;

private:
    std::string previous;
};

TEST(FileNameOrderTest, APlainCollationSortsNaturallyWithoutCaseOrAccents) {
    const FileNameOrder order(FileNameOrder::Collation::kPlain);
    for (const OrderCase& c : kCases) {
        EXPECT_EQ(Sorted(order, c.given), c.sorted) << c.what;
    }
}

TEST(FileNameOrderTest, EveryLocaleThisMachineHasGivesTheSameOrders) {
    // "C" is always there, so at least one locale is checked.
    int checked = 0;
    for (const char* locale : {"C", "C.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"}) {
        // The collation must be in force before ForCurrentLocale is called, and it ends with this
        // pass of the loop, so a skipped locale leaves nothing behind for the next.
        const ScopedCollation collation(locale);
        if (!collation.accepted) {
            continue;
        }
        ++checked;
        const FileNameOrder order = FileNameOrder::ForCurrentLocale();
        // This matches both "C" and "C.UTF-8", which are expected to fall back to the plain
        // collation; the language locales use their own.
        const bool plain = std::string_view(locale).starts_with("C");
        EXPECT_EQ(order.GetCollation(),
                  plain ? FileNameOrder::Collation::kPlain : FileNameOrder::Collation::kLocale)
            << locale;
        for (const OrderCase& c : kCases) {
            EXPECT_EQ(Sorted(order, c.given), c.sorted) << locale << ": " << c.what;
        }
    }
    EXPECT_GE(checked, 1);
}

// The entries are keyed directly instead of through Sorted, which takes UTF-8, where a lone
// surrogate has no valid form.
TEST(FileNameOrderTest, ANameThatIsNotValidUnicodeStillGetsAKeyAndAPlace) {
    const FileNameOrder order(FileNameOrder::Collation::kPlain);
    // A lone surrogate is what a file name's stray byte may become.
    const std::u16string stray = std::u16string(u"m") + char16_t(0xD800) + u"x";
    std::vector<KeyedEntry> entries{order.Keyed({u"zulu", false}), order.Keyed({stray, false}),
                                    order.Keyed({u"alpha", false})};
    std::sort(entries.begin(), entries.end(), FileNameOrder::Before);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].entry.name, u"alpha");
    // The m alone puts it between alpha and zulu, and the name comes back with its surrogate
    // intact, so the key's treatment of it does not alter the entry.
    EXPECT_EQ(entries[1].entry.name, stray) << "sorted by its valid letters";
    EXPECT_EQ(entries[2].entry.name, u"zulu");
}

}  // namespace
