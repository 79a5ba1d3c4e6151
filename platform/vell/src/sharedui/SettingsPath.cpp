/*
 * Turns a path that cannot be stored as text into a file URI and back again with GLib. When a
 * conversion fails, the text given comes back unchanged.
 */
#include "sharedui/SettingsPath.h"

#include <glib.h>

#include <memory>

#include "moxcore/utility/UnicodeString.h"

namespace vell::sharedui {

namespace {

struct GFree {
    void operator()(gchar* text) const { g_free(text); }
};

constexpr std::u16string_view kUriStart = u"file:///";

bool HasEscapes(const std::u16string& path) {
    return moxcore::utility::DisplayText(path) != path;
}

}  // namespace

std::u16string PathForSettings(const std::u16string& path) {
    // A relative path stays as it is even with escapes, because a file URI needs an absolute one.
    if (!HasEscapes(path) || path.empty() || path.front() != u'/') {
        return path;
    }
    const std::string bytes = moxcore::utility::UTF16ToPathBytes(path);
    const std::unique_ptr<gchar, GFree> uri(g_filename_to_uri(bytes.c_str(), nullptr, nullptr));
    // The URI is ASCII: %-escapes for every byte outside it.
    return uri != nullptr ? moxcore::utility::AsciiToUTF16(uri.get()) : path;
}

std::u16string PathFromSettings(const std::u16string& stored) {
    if (!stored.starts_with(kUriStart)) {
        return stored;
    }
    const std::string uri = moxcore::utility::UTF16to8(stored);
    const std::unique_ptr<gchar, GFree> path(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
    return path != nullptr ? moxcore::utility::PathBytesToUTF16(path.get()) : stored;
}

}  // namespace vell::sharedui
