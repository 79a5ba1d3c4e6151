#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "moxcore/filesupport/Dir.h"

namespace vell::sharedui {

// A folder entry with the key the file browser sorts it by, made once when the entry is read.
struct KeyedEntry {
    moxcore::filesupport::Dir::Entry entry;
    std::string sortKey;
};

// The order the file browser lists names in: natural (a run of digits counts as a number, so
// "Shot 2" comes before "Shot 10"), regardless of case, by the user's collation (LC_COLLATE at
// the time the order is made), so that "Épisode" sits beside "Episode". A plain collation ("C",
// "POSIX", "C.UTF-8") compares code points, which would put every accented letter after "z" and
// every capital before "a": there the key is made from the name with its accents and case taken
// off. Names whose keys are equal keep an order by their code units, so no two names tie.
//
// Keys are made with GLib's file-name collation and are only comparable with keys made under
// the same collation. Making a key costs a few microseconds; an order may be used on any
// thread, but the process's collation must not change while keys are made.
class FileNameOrder {
public:
    enum class Collation { kPlain, kLocale };

    explicit FileNameOrder(Collation kind) : collation(kind) {}
    // The order of the process's collation as it is now.
    static FileNameOrder ForCurrentLocale();

    Collation GetCollation() const { return collation; }
    std::string Key(std::u16string_view name) const;
    KeyedEntry Keyed(moxcore::filesupport::Dir::Entry entry) const;

    static bool Before(const KeyedEntry& a, const KeyedEntry& b);
    // Sorts by Before, moving each entry once (entries are costly to move about).
    static void Sort(std::vector<KeyedEntry>& entries);

private:
    Collation collation;
};

}  // namespace vell::sharedui
