// The texts of the file browser's Modified and Size columns, as a person reads them, in both
// languages.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "moxcore/config/Localizer.h"
#include "moxcore/utility/UnicodeString.h"
#include "support/ScopedEnvironmentVariable.h"
#include "vell/sharedui/FileFacts.h"

namespace {

using vell::sharedui::ModifiedText;
using vell::sharedui::SizeText;

// Converting to UTF-8 lets the expected texts be plain string literals and keeps a failed
// comparison readable.
std::string Utf8(const std::u16string& text) {
    return moxcore::utility::UTF16to8(text);
}

// There is no entry for gigabytes, terabytes or the time of day, so the French columns below still
// expect "GB", "TB" and "19:30", while the decimal comma applies to those larger units too.
const char* const kFrench =
    "$$$/vell/Columns/DateFormat=%d/%m/%Y\n"
    "$$$/vell/Columns/Bytes=@0 octets\n"
    "$$$/vell/Columns/Kilobytes=@0 ko\n"
    "$$$/vell/Columns/Megabytes=@0 Mo\n"
    "$$$/vell/Columns/DecimalSeparator=,\n";

TEST(FileColumns, SizesInBytesThenOneDecimalOfTheNextUnit) {
    // Units step by 1000: 999'949 is 999.949 kB and shows 999.9, while 999'950 would round to
    // 1000.0 and so moves up a unit. Terabytes are the last unit, hence 7000.0 TB.
    const struct {
        std::uintmax_t size;
        const char* english;
        const char* french;
    } cases[] = {
        {0, "0 bytes", "0 octets"},
        {999, "999 bytes", "999 octets"},
        {1000, "1.0 kB", "1,0 ko"},
        {1536, "1.5 kB", "1,5 ko"},
        {999'949, "999.9 kB", "999,9 ko"},
        {999'950, "1.0 MB", "1,0 Mo"},  // rounded as shown, never "1000.0 kB"
        {2'500'000'000, "2.5 GB", "2,5 GB"},
        {7'000'000'000'000'000, "7000.0 TB", "7000,0 TB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(Utf8(SizeText(c.size)), c.english);
    }
    // The localizer is shared and SizeText takes no language, so the English pass has to run
    // before this load.
    moxcore::config::Localizer::Get().LoadText(kFrench, "fr_FR");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(Utf8(SizeText(c.size)), c.french);
    }
}

// The days are UTC's here, whatever the machine's zone; the zone is put back after.
class InUtc {
public:
    // The member below has set TZ by the time this body runs; tzset then makes the C library read
    // it.
    InUtc() { ::tzset(); }
    ~InUtc() {
        // Members are destroyed after the destructor's body, so the variable is put back by hand
        // first; otherwise tzset would read "UTC" again.
        utc.reset();
        ::tzset();
    }

private:
    std::optional<testsupport::ScopedEnvironmentVariable> utc{std::in_place, "TZ", "UTC"};
};

TEST(FileColumns, TodayTheTimeOtherwiseTheDate) {
    const InUtc zone;
    const std::int64_t now = 1798745400;  // 2026-12-31 19:30 UTC
    // 19 h 30 min before now is exactly midnight, the first second that still shows a time. Three
    // days later crosses into 2027.
    const struct {
        std::int64_t modified;
        const char* english;
        const char* french;
    } cases[] = {
        {now, "19:30", "19:30"},
        {now - 19 * 3600 - 30 * 60, "00:00", "00:00"},                // midnight: still today
        {now - 19 * 3600 - 30 * 60 - 1, "12/30/2026", "30/12/2026"},  // a second before it
        {now + 3 * 24 * 3600, "01/03/2027", "03/01/2027"},            // in the future
        {0, "01/01/1970", "01/01/1970"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modified);
        EXPECT_EQ(Utf8(ModifiedText(c.modified, now)), c.english);
    }
    moxcore::config::Localizer::Get().LoadText(kFrench, "fr_FR");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modified);
        EXPECT_EQ(Utf8(ModifiedText(c.modified, now)), c.french);
    }
}

}  // namespace
