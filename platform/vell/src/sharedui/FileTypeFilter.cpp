/*
 * Decides by extension which files a browser shows and which image a file gets. Add collects the
 * accepted extensions, and both Matches and Shows end in MatchesName, so with no types added no
 * file passes. The images are a separate list, filled by SetImage and searched by ImageFor, and
 * play no part in the filtering.
 */
#include "vell/sharedui/FileTypeFilter.h"

#include <algorithm>

namespace vell::sharedui {

namespace {

// Folds only A to Z, by adding 32 (A is 65, a is 97): ".PNG" equals ".png", but accented letters
// must match exactly.
bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

}  // namespace

void FileTypeFilter::SetImage(const std::u16string& extension, ImagePtr image) {
    // Dropping the known entry first leaves one image per extension, whatever its case; a null
    // image just removes it.
    std::erase_if(images, [&](const FileImage& known) {
        return SameIgnoringCase(known.extension, extension);
    });
    if (image) {
        images.push_back({extension, std::move(image)});
    }
}

FileTypeFilter::ImagePtr FileTypeFilter::ImageFor(const moxcore::filesupport::File& file) const {
    const std::u16string extension = file.GetExtension(true);
    if (extension.empty()) {
        return {};
    }
    for (const FileImage& known : images) {
        if (SameIgnoringCase(known.extension, extension)) {
            return known.image;
        }
    }
    return {};
}

// The extension needs its dot, since MatchesName compares from the dot on.
void FileTypeFilter::Add(const std::u16string& extension, bool ignoreCase) {
    types.push_back({extension, ignoreCase});
}

std::vector<std::u16string> FileTypeFilter::GetExtensions() const {
    std::vector<std::u16string> extensions;
    extensions.reserve(types.size());
    for (const FileType& type : types) {
        extensions.push_back(type.extension);
    }
    return extensions;
}

bool FileTypeFilter::Matches(const moxcore::filesupport::File& file) const {
    return MatchesName(file.GetName());
}

bool FileTypeFilter::Shows(std::u16string_view name, bool isFolder) const {
    // Tested before isFolder, so hidden folders are left out too.
    if (!showHidden && IsHiddenName(name)) {
        return false;
    }
    return isFolder || MatchesName(name);
}

bool FileTypeFilter::MatchesName(std::u16string_view name) const {
    // The extension as File::GetExtension gives it: from the last dot, which neither starts
    // nor ends the name.
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos || dot == 0 || dot + 1 == name.size()) {
        return false;
    }
    // "a.tar.gz" gives ".gz", so a type ".tar.gz" matches nothing.
    const std::u16string_view extension = name.substr(dot);
    return std::any_of(types.begin(), types.end(), [&](const FileType& type) {
        return type.ignoreCase ? SameIgnoringCase(type.extension, extension)
                               : type.extension == extension;
    });
}

}  // namespace vell::sharedui
