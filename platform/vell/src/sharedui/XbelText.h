#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Internal to libvell: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace vell::sharedui {

// The text of an XBEL bookmark file (the desktop's recently used list), edited in place: a
// change touches only the bytes it must, so every other entry, field, comment and attribute of
// other applications stays byte for byte as it was, even what this code does not understand.
class XbelText {
public:
    struct Bookmark {
        std::string href;
        std::string modified;  // as written, ISO 8601; empty when missing
    };

    // The text of a list that holds no bookmark yet.
    static std::string Empty();

    // False, with the reason, for text that is not a well-formed XBEL document in UTF-8.
    bool Parse(std::string text, std::string& error);

    const std::vector<Bookmark>& Bookmarks() const { return bookmarks; }
    const std::string& Text() const { return text; }

    // Records that `application` used `href` at `stamp`: the bookmark's modified time and the
    // application's count and time, or a new bookmark or application entry. A MIME type the entry
    // already has stays. Adding the same use twice (the same stamp) counts it once, so a change
    // can be applied again to a list that another program rewrote meanwhile. Parse again before
    // another change.
    void AddUse(const std::string& href, const std::string& mimeType,
                const std::string& application, const std::string& exec, const std::string& stamp);

private:
    struct Element {
        std::string name;
        int parent = -1;
        std::size_t start = 0;        // offset of '<'
        std::size_t startLength = 0;  // the start tag's bytes
        std::size_t end = 0;          // offset of the end tag, or of the start tag when empty
        bool empty = false;           // written as <name .../>
        // The attributes this code reads, decoded.
        std::vector<std::pair<std::string, std::string>> attributes;
    };
    struct Edit {
        std::size_t at;
        std::size_t erase;
        std::string insert;
    };
    class Parser;

    std::string_view StartTag(int element) const;
    std::string Attribute(int element, std::string_view name) const;
    int Child(int parent, std::string_view name, std::string_view attribute = {},
              std::string_view value = {}) const;
    void SetAttribute(int element, std::string_view name, const std::string& value);
    void InsertChildren(int parent, const std::string& children);
    void Apply();

    std::string text;
    std::vector<Element> elements;
    std::vector<int> bookmarkElements;
    std::vector<Bookmark> bookmarks;
    std::vector<Edit> edits;
};

}  // namespace vell::sharedui

#pragma GCC visibility pop
