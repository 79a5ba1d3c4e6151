/*
 * Reads a bookmark list with expat and records an application's use of a file by editing the
 * original text. Parse stores the text and has Parser note the byte offsets of its elements.
 * AddUse finds the bookmark and its nested metadata through these records and queues edits, which
 * Apply then carries out from the back of the text. The offsets hold until Apply changes the text,
 * so one Parse serves one change. AddUse needs a successful Parse before it, because it takes
 * element 0 as the root.
 */
#include "sharedui/XbelText.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>

#include "moxcore/xml/XmlEscape.h"

namespace vell::sharedui {

namespace {

constexpr std::string_view kBookmarkNamespace =
    "http://www.freedesktop.org/standards/desktop-bookmarks";
constexpr std::string_view kMimeNamespace = "http://www.freedesktop.org/standards/shared-mime-info";
constexpr std::string_view kDesktopOwner = "http://freedesktop.org";

// Names the attributes that Start copies into an Element. For other names Attribute returns an
// empty string even if the tag has them, so a new lookup needs its name added here.
bool IsKept(std::string_view attribute) {
    return attribute == "href" || attribute == "modified" || attribute == "owner" ||
           attribute == "name" || attribute == "count";
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string Escaped(std::string_view value) {
    return moxcore::xml::XmlEscaped(value, moxcore::xml::XmlPlace::kAttribute);
}

// Where the value of attribute `name` is in a start tag: its offset and length inside the tag,
// or npos. The tag is well-formed: expat read it.
std::pair<std::size_t, std::size_t> FindValue(std::string_view tag, std::string_view name) {
    // Starts behind the opening bracket and skips the element name. In a tag named a with
    // href="x", the opening quote is at offset 8, so the result is offset 9 and length 1.
    std::size_t at = 1;
    while (at < tag.size() && !IsSpace(tag[at]) && tag[at] != '/' && tag[at] != '>') {
        ++at;
    }
    for (;;) {
        while (at < tag.size() && IsSpace(tag[at])) {
            ++at;
        }
        if (at >= tag.size() || tag[at] == '/' || tag[at] == '>') {
            return {std::string_view::npos, 0};
        }
        const std::size_t nameStart = at;
        while (at < tag.size() && tag[at] != '=' && !IsSpace(tag[at])) {
            ++at;
        }
        const std::string_view found = tag.substr(nameStart, at - nameStart);
        at = tag.find_first_of("\"'", at);
        if (at == std::string_view::npos) {
            return {std::string_view::npos, 0};
        }
        // The value ends at the same kind of quote that opened it, so the other kind may occur
        // inside. Going on behind it keeps a slash or bracket within a value from ending the scan.
        const std::size_t close = tag.find(tag[at], at + 1);
        if (close == std::string_view::npos) {
            return {std::string_view::npos, 0};
        }
        if (found == name) {
            return {at + 1, close - at - 1};
        }
        at = close + 1;
    }
}

// A new entry starts with count 1; AddUse raises it on later uses.
std::string ApplicationElement(const std::string& application, const std::string& exec,
                               const std::string& stamp, const std::string& indent) {
    return indent + "<bookmark:application name=\"" + Escaped(application) + "\" exec=\"" +
           Escaped(exec) + "\" modified=\"" + stamp + "\" count=\"1\"/>\n";
}

std::string ApplicationsElement(const std::string& application, const std::string& exec,
                                const std::string& stamp, const std::string& indent) {
    return indent + "<bookmark:applications>\n" +
           ApplicationElement(application, exec, stamp, indent + "  ") + indent +
           "</bookmark:applications>\n";
}

std::string MimeElement(const std::string& mimeType, const std::string& indent) {
    return indent + "<mime:mime-type type=\"" + Escaped(mimeType) + "\"/>\n";
}

// Each nested level gets two more spaces. AddUse passes 6, which puts the MIME type and the
// applications at 8 and the application at 10, the same depths it uses when it adds those parts
// alone.
std::string MetadataElement(const std::string& mimeType, const std::string& application,
                            const std::string& exec, const std::string& stamp,
                            const std::string& indent) {
    return indent + "<metadata owner=\"" + std::string(kDesktopOwner) + "\">\n" +
           MimeElement(mimeType, indent + "  ") +
           ApplicationsElement(application, exec, stamp, indent + "  ") + indent + "</metadata>\n";
}

}  // namespace

// Records every element with where its tags are, and the bookmarks in file order.
class XbelText::Parser {
public:
    // The encoding named here overrides the one the document declares.
    explicit Parser(XbelText& owner) : owner(owner), parser(XML_ParserCreate("UTF-8")) {}

    bool Run(std::string& error) {
        if (!parser) {
            error = "out of memory";
            return false;
        }
        XML_SetUserData(parser.get(), this);
        XML_SetElementHandler(parser.get(), &Parser::Start, &Parser::End);
        // Entities could make a small list expand without bound; desktop writers use none.
        XML_SetEntityDeclHandler(parser.get(), &Parser::EntityDecl);
        // The last argument marks the final piece, so an unfinished document fails here. The cast
        // to int keeps the size because Parse has turned away longer texts.
        const XML_Status status =
            XML_Parse(parser.get(), owner.text.data(), static_cast<int>(owner.text.size()), 1);
        // Tested before the status: stopping the parser also makes XML_Parse fail, and the message
        // would then blame the syntax.
        if (forbidden) {
            error = "the list declares entities";
            return false;
        }
        if (status != XML_STATUS_OK) {
            error = std::string("the list is not well-formed XML: ") +
                    XML_ErrorString(XML_GetErrorCode(parser.get())) + " at line " +
                    std::to_string(XML_GetCurrentLineNumber(parser.get()));
            return false;
        }
        if (owner.elements.empty() || owner.elements.front().name != "xbel") {
            error = "the list is not an XBEL document";
            return false;
        }
        return true;
    }

private:
    struct ParserFree {
        void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
    };

    // Runs for start tags in document order, so a parent has a lower index than its descendants,
    // which Child relies on. The attribute array holds names and values in turn and ends with a
    // null name, hence the step of 2.
    static void XMLCALL Start(void* self, const XML_Char* name, const XML_Char** attributes) {
        auto& p = *static_cast<Parser*>(self);
        Element element;
        element.name = name;
        element.parent = p.open.empty() ? -1 : p.open.back();
        element.start = static_cast<std::size_t>(XML_GetCurrentByteIndex(p.parser.get()));
        element.startLength = static_cast<std::size_t>(XML_GetCurrentByteCount(p.parser.get()));
        for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
            if (IsKept(a[0])) {
                element.attributes.emplace_back(a[0], a[1]);
            }
        }
        const int index = static_cast<int>(p.owner.elements.size());
        // Index 0 is the root, so this takes the bookmarks directly below it and leaves out deeper
        // ones.
        const bool isBookmark = element.name == "bookmark" && element.parent == 0;
        p.owner.elements.push_back(std::move(element));
        if (isBookmark) {
            // The two lists grow together: bookmarks[i] describes the element at
            // bookmarkElements[i]. The element has to be stored first, because Attribute reads it
            // by index.
            p.owner.bookmarkElements.push_back(index);
            p.owner.bookmarks.push_back(
                {p.owner.Attribute(index, "href"), p.owner.Attribute(index, "modified")});
        }
        p.open.push_back(index);
    }

    static void XMLCALL End(void* self, const XML_Char*) {
        auto& p = *static_cast<Parser*>(self);
        // Tags nest, so the element that ends is the one opened last.
        Element& element = p.owner.elements[static_cast<std::size_t>(p.open.back())];
        p.open.pop_back();
        // An empty-element tag ends where it starts, with no bytes of its own.
        element.empty = XML_GetCurrentByteCount(p.parser.get()) == 0;
        // With end equal to start, Child finds no element inside an empty one.
        element.end = element.empty
                          ? element.start
                          : static_cast<std::size_t>(XML_GetCurrentByteIndex(p.parser.get()));
    }

    static void XMLCALL EntityDecl(void* self, const XML_Char*, int, const XML_Char*, int,
                                   const XML_Char*, const XML_Char*, const XML_Char*,
                                   const XML_Char*) {
        auto& p = *static_cast<Parser*>(self);
        // The flag lets Run tell this stop from a syntax error. XML_FALSE makes the stop final,
        // with no resuming.
        p.forbidden = true;
        XML_StopParser(p.parser.get(), XML_FALSE);
    }

    XbelText& owner;
    std::unique_ptr<XML_ParserStruct, ParserFree> parser;
    // Indices of the elements whose end has not been reached, innermost last.
    std::vector<int> open;
    bool forbidden = false;
};

// Declares both namespaces, so AddUse has none to add to a list that starts from this text.
std::string XbelText::Empty() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xbel version=\"1.0\"\n"
           "      xmlns:bookmark=\"" +
           std::string(kBookmarkNamespace) +
           "\"\n"
           "      xmlns:mime=\"" +
           std::string(kMimeNamespace) + "\"\n>\n</xbel>\n";
}

// Drops all results of the previous text. On failure the new text stays stored and the elements
// may cover just part of it, so go on only after true.
bool XbelText::Parse(std::string newText, std::string& error) {
    text = std::move(newText);
    elements.clear();
    bookmarkElements.clear();
    bookmarks.clear();
    edits.clear();
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "the list is too large";
        return false;
    }
    return Parser(*this).Run(error);
}

std::string_view XbelText::StartTag(int element) const {
    const Element& e = elements[static_cast<std::size_t>(element)];
    // The view points into text and goes stale when Apply changes it.
    return std::string_view(text).substr(e.start, e.startLength);
}

std::string XbelText::Attribute(int element, std::string_view name) const {
    for (const auto& [key, value] : elements[static_cast<std::size_t>(element)].attributes) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

// Returns the first direct child with this name, or -1. The scan also passes deeper descendants,
// which the parent check skips. An empty attribute name accepts any child of that name.
int XbelText::Child(int parent, std::string_view name, std::string_view attribute,
                    std::string_view value) const {
    // Children follow their parent, and end before the parent's end tag.
    const Element& p = elements[static_cast<std::size_t>(parent)];
    for (std::size_t i = static_cast<std::size_t>(parent) + 1;
         i < elements.size() && elements[i].start < p.end; ++i) {
        if (elements[i].parent == parent && elements[i].name == name &&
            (attribute.empty() || Attribute(static_cast<int>(i), attribute) == value)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Queues an edit and leaves the text alone until Apply. A value that exists is replaced between
// its quotes; a missing attribute is added before the tag closes.
void XbelText::SetAttribute(int element, std::string_view name, const std::string& value) {
    const Element& e = elements[static_cast<std::size_t>(element)];
    const std::string_view tag = StartTag(element);
    const auto [at, length] = FindValue(tag, name);
    if (at != std::string_view::npos) {
        edits.push_back({e.start + at, length, Escaped(value)});
        return;
    }
    // An empty element closes with two characters, others with one. An empty info tag of 7 bytes
    // gets the attribute at offset 5, before the slash.
    const std::size_t close = tag.size() - (e.empty ? 2 : 1);
    edits.push_back({e.start + close, 0, " " + std::string(name) + "=\"" + Escaped(value) + "\""});
}

void XbelText::InsertChildren(int parent, const std::string& children) {
    const Element& e = elements[static_cast<std::size_t>(parent)];
    if (e.empty) {
        // <name .../> becomes <name ...>children</name>, its end tag indented as its start.
        std::size_t lineStart = e.start;
        while (lineStart > 0 && (text[lineStart - 1] == ' ' || text[lineStart - 1] == '\t')) {
            --lineStart;
        }
        const std::string indent = text.substr(lineStart, e.start - lineStart);
        // This is also where SetAttribute adds a missing attribute to the same tag. Apply joins
        // the two in recorded order, so the attribute must be queued first to land inside the tag.
        const std::size_t slash = e.start + e.startLength - 2;
        edits.push_back({slash, 2, ">\n" + children + indent + "</" + e.name + ">"});
        return;
    }
    // Before the end tag's line indentation, so the new lines line up with their siblings.
    std::size_t at = e.end;
    while (at > e.start + e.startLength && (text[at - 1] == ' ' || text[at - 1] == '\t')) {
        --at;
    }
    // If the end tag shares its line with other content, the children go right before it, behind a
    // line break of their own.
    const bool lineStart = at > 0 && text[at - 1] == '\n';
    edits.push_back({lineStart ? at : e.end, 0, lineStart ? children : "\n" + children});
}

void XbelText::Apply() {
    // From the end, so each edit's offset still points at the text it was made for; at one
    // offset the edit recorded first ends up first.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit& a, const Edit& b) { return a.at > b.at; });
    for (auto it = edits.begin(); it != edits.end();) {
        auto same = it;
        std::string inserted;
        std::size_t erase = 0;
        // Edits at one offset become one replacement. An added attribute erases 0 bytes and the
        // children of an empty element erase 2, so together 2 bytes give way to the attribute
        // followed by the children.
        for (; same != edits.end() && same->at == it->at; ++same) {
            inserted += same->insert;
            erase = std::max(erase, same->erase);
        }
        text.replace(it->at, erase, inserted);
        it = same;
    }
    edits.clear();
}

void XbelText::AddUse(const std::string& href, const std::string& mimeType,
                      const std::string& application, const std::string& exec,
                      const std::string& stamp) {
    const int root = 0;
    const std::string_view rootTag = StartTag(root);
    // The inserted elements use these two prefixes, and a namespace-aware reader rejects a prefix
    // that is not declared.
    if (FindValue(rootTag, "xmlns:bookmark").first == std::string_view::npos) {
        SetAttribute(root, "xmlns:bookmark", std::string(kBookmarkNamespace));
    }
    if (FindValue(rootTag, "xmlns:mime").first == std::string_view::npos) {
        SetAttribute(root, "xmlns:mime", std::string(kMimeNamespace));
    }
    int bookmark = -1;
    for (std::size_t i = 0; i < bookmarks.size(); ++i) {
        // The stored href is decoded, so the caller passes its own unescaped; it is escaped when
        // written.
        if (bookmarks[i].href == href) {
            bookmark = bookmarkElements[i];
            break;
        }
    }
    if (bookmark < 0) {
        InsertChildren(root, "  <bookmark href=\"" + Escaped(href) + "\" added=\"" + stamp +
                                 "\" modified=\"" + stamp + "\" visited=\"" + stamp + "\">\n" +
                                 "    <info>\n" +
                                 MetadataElement(mimeType, application, exec, stamp, "      ") +
                                 "    </info>\n  </bookmark>\n");
        Apply();
        return;
    }
    // Follows the chain from the bookmark to this application's entry. Once a link is missing the
    // rest are -1 too, and the branches below insert the outermost missing part with everything
    // inside it.
    const int info = Child(bookmark, "info");
    const int metadata = info < 0 ? -1 : Child(info, "metadata", "owner", kDesktopOwner);
    const int applications = metadata < 0 ? -1 : Child(metadata, "bookmark:applications");
    const int own =
        applications < 0 ? -1 : Child(applications, "bookmark:application", "name", application);
    if (own >= 0 && Attribute(own, "modified") == stamp) {
        // This also drops the namespace declarations queued above, so a repeated use leaves the
        // text unchanged.
        edits.clear();
        return;  // this use is in the list already
    }
    SetAttribute(bookmark, "modified", stamp);
    if (info < 0) {
        InsertChildren(bookmark, "    <info>\n" +
                                     MetadataElement(mimeType, application, exec, stamp, "      ") +
                                     "    </info>\n");
    } else if (metadata < 0) {
        InsertChildren(info, MetadataElement(mimeType, application, exec, stamp, "      "));
    } else {
        // Both parts go into one insert: for an empty metadata element, two InsertChildren calls
        // would write two end tags.
        std::string added;
        if (Child(metadata, "mime:mime-type") < 0) {
            added += MimeElement(mimeType, "        ");
        }
        if (applications < 0) {
            added += ApplicationsElement(application, exec, stamp, "        ");
        }
        if (!added.empty()) {
            InsertChildren(metadata, added);
        }
        if (applications >= 0 && own < 0) {
            InsertChildren(applications,
                           ApplicationElement(application, exec, stamp, "          "));
        } else if (own >= 0) {
            const std::string countText = Attribute(own, "count");
            // A missing or unreadable count leaves this 1, so the use being added makes it 2; a
            // stored 4 becomes 5.
            unsigned long count = 1;
            std::from_chars(countText.data(), countText.data() + countText.size(), count);
            SetAttribute(own, "modified", stamp);
            SetAttribute(own, "count", std::to_string(count + 1));
        }
    }
    Apply();
}

}  // namespace vell::sharedui
