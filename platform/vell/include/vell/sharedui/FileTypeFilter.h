#pragma once

#include <boost/intrusive_ptr.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "moxcore/filesupport/File.h"
#include "moxui/pictor/ImageInterface.h"

namespace vell::sharedui {

// The file types a file browser shows: extensions with their dot (".kinemoproj"), each matched
// against the whole extension of a file's name, exactly or regardless of ASCII case. The
// browser owns one and shares it, read-only, with the folder entries it makes; an empty filter
// matches no file.
//
// An extension may also have an image, the icon of its files in the browser; the images are
// kept apart from the types, so clearing the types (a narrower filter) keeps them.
//
// Hidden entries (names that start with a dot, as the desktop hides them) are left out, files
// and folders alike, until ShowHidden is set; a browser without a filter shows them all.
class FileTypeFilter {
public:
    using ImagePtr = boost::intrusive_ptr<moxui::pictor::ImageInterface>;

    void Clear() { types.clear(); }
    void Add(const std::u16string& extension, bool ignoreCase);
    // The extensions in the order they were added.
    std::vector<std::u16string> GetExtensions() const;
    bool Matches(const moxcore::filesupport::File& file) const;
    // The same for a file's name alone.
    bool MatchesName(std::u16string_view name) const;

    static bool IsHiddenName(std::u16string_view name) { return name.starts_with(u'.'); }
    void SetShowHidden(bool show) { showHidden = show; }
    bool ShowsHidden() const { return showHidden; }
    // Whether a listed entry (a folder or a file) shows: not hidden, or hidden ones shown, and
    // for a file, of one of the types.
    bool Shows(std::u16string_view name, bool isFolder) const;

    // The order the browser's folders list their entries in, folders before files either way:
    // by name (natural order, the default), by modification time or by size (files only; a tie
    // keeps the name order), each ascending or descending.
    enum class SortColumn { kName, kModified, kSize };
    void SetSort(SortColumn column, bool descending) {
        sortColumn = column;
        sortDescending = descending;
    }
    SortColumn GetSortColumn() const { return sortColumn; }
    bool IsSortDescending() const { return sortDescending; }

    // Sets the image of files with `extension` (its dot included, any ASCII case); null
    // removes it.
    void SetImage(const std::u16string& extension, ImagePtr image);
    // The image of the file's extension; null when it has none.
    ImagePtr ImageFor(const moxcore::filesupport::File& file) const;

private:
    struct FileType {
        std::u16string extension;
        bool ignoreCase = false;
    };

    struct FileImage {
        std::u16string extension;
        ImagePtr image;
    };

    std::vector<FileType> types;
    std::vector<FileImage> images;  // a few: one per file type at most
    bool showHidden = false;
    SortColumn sortColumn = SortColumn::kName;
    bool sortDescending = false;
};

}  // namespace vell::sharedui
