/*
 * Reads a file's modification time and size, and turns both into short localized texts for list
 * columns. Times from today show the clock, others the date; sizes use units of 1000 with one
 * decimal. Failures give default facts or an empty text instead of an error.
 */
#include "vell/sharedui/FileFacts.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <ctime>

#include "moxcore/config/Localizer.h"
#include "moxcore/utility/ReplaceInString.h"
#include "moxcore/utility/UnicodeString.h"

namespace vell::sharedui {

namespace {

std::u16string Localized(const char* keyWithDefault) {
    return moxcore::config::Localizer::Get().GetString(keyWithDefault);
}

std::u16string Formatted(const std::tm& time, const std::u16string& format) {
    char text[64] = {};
    const std::string pattern = moxcore::utility::UTF16to8(format);
    // Zero means the result did not fit or was empty; the buffer's content cannot be relied on
    // then.
    if (std::strftime(text, sizeof text, pattern.c_str(), &time) == 0) {
        return {};
    }
    return moxcore::utility::UTF8to16(text);
}

}  // namespace

FileFacts ReadFileFacts(const std::filesystem::path& path, bool isFolder) {
    struct stat info {};
    // Follows links, so the facts are those of the target; a broken link gives the defaults.
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    FileFacts facts;
    facts.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    // A folder's size is left at its default, as the number stat gives is not that of its
    // contents.
    if (!isFolder) {
        facts.size = static_cast<std::uintmax_t>(info.st_size);
    }
    return facts;
}

std::u16string ModifiedText(std::int64_t modified, std::int64_t now) {
    const auto when = static_cast<std::time_t>(modified);
    const auto today = static_cast<std::time_t>(now);
    std::tm local{};
    std::tm current{};
    if (localtime_r(&when, &local) == nullptr || localtime_r(&today, &current) == nullptr) {
        return {};
    }
    // The year is compared too, because the day number recurs each year. Both times are local, so
    // the day changes at local midnight.
    const bool sameDay = local.tm_year == current.tm_year && local.tm_yday == current.tm_yday;
    return sameDay ? Formatted(local, Localized("$$$/vell/Columns/TimeFormat=%H:%M"))
                   : Formatted(local, Localized("$$$/vell/Columns/DateFormat=%m/%d/%Y"));
}

std::u16string SizeText(std::uintmax_t size) {
    if (size < 1000) {
        return moxcore::utility::ReplaceInString(Localized("$$$/vell/Columns/Bytes=@0 bytes"),
                                                 moxcore::utility::UTF8to16(std::to_string(size)));
    }
    static constexpr std::array<const char*, 4> kUnits = {
        "$$$/vell/Columns/Kilobytes=@0 kB", "$$$/vell/Columns/Megabytes=@0 MB",
        "$$$/vell/Columns/Gigabytes=@0 GB", "$$$/vell/Columns/Terabytes=@0 TB"};
    // 1,500,000 bytes start as 1500.0 kB and become 1.5 MB after one step. The last unit takes
    // whatever is left, so 5000 TB stays "5000.0 TB".
    double value = static_cast<double>(size) / 1000.0;
    std::size_t unit = 0;
    // Rounded as shown: 999,950 bytes are "1.0 MB", not "1000.0 kB".
    while (value >= 999.95 && unit + 1 < kUnits.size()) {
        value /= 1000.0;
        ++unit;
    }
    char number[32];
    std::snprintf(number, sizeof number, "%.1f", value);
    std::u16string shown = moxcore::utility::UTF8to16(number);
    const std::u16string separator = Localized("$$$/vell/Columns/DecimalSeparator=.");
    // An empty separator from the localizer leaves the dot in place.
    if (const auto dot = shown.find(u'.'); dot != std::u16string::npos && !separator.empty()) {
        shown.replace(dot, 1, separator);
    }
    return moxcore::utility::ReplaceInString(Localized(kUnits[unit]), shown);
}

}  // namespace vell::sharedui
