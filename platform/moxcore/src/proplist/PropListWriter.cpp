#include "proplist/PropListWriter.h"

#include <charconv>

#include "moxcore/proplist/PropListXML.h"
#include "moxcore/utility/Error.h"
#include "moxcore/utility/UnicodeString.h"
#include "moxcore/xml/XmlEscape.h"
#include "utility/Concat.h"

namespace moxcore::proplist {

namespace {

constexpr std::string_view kEol = "\r\n";

// Every element the reader would refuse is refused here first (prop.map is at depth 1).
void CheckDepth(int elementDepth) {
    if (elementDepth > kMaxDepth) {
        utility::ThrowError(utility::Concat({"cannot write property list: nesting deeper than ",
                                             std::to_string(kMaxDepth), " elements"}));
    }
}

// XML 1.0 has no form, not even a character reference, for these control characters.
bool IsForbiddenControl(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

[[noreturn]] void ThrowUnwritable(const std::string& key, std::string_view what) {
    utility::ThrowError(utility::Concat(
        {"cannot write property list: the value of key '", key, "' ", std::string(what)}));
}

template <typename T>
void AppendNumber(std::string& out, T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

std::string PropListWriter::Write(const PropList& list) {
    out.clear();
    Line("<?xml version='1.0'?>");
    Line("<prop.map version='4'>");
    WriteList(list, 2);
    Line("</prop.map>");
    return std::move(out);
}

void PropListWriter::WriteList(const PropList& list, int depth) {
    CheckDepth(depth);
    Line("<prop.list>");
    for (const auto& [key, value] : list.Values()) {
        CheckDepth(depth + 2);  // the pair's key and value
        Line("<prop.pair>");
        WriteTextElement("key", key, key);
        WriteValue(key, value, depth);
        Line("</prop.pair>");
    }
    Line("</prop.list>");
}

void PropListWriter::WriteValue(const std::string& key, const PropValue& value, int depth) {
    if (const auto* v = std::get_if<std::int32_t>(&value)) {
        out += "<int type='signed' size='32'>";
        AppendNumber(out, *v);
        Line("</int>");
    } else if (const auto* v = std::get_if<std::uint32_t>(&value)) {
        out += "<int type='unsigned' size='32'>";
        AppendNumber(out, *v);
        Line("</int>");
    } else if (const auto* v = std::get_if<float>(&value)) {
        // The shortest form that reads back to the same float.
        out += "<float>";
        AppendNumber(out, *v);
        Line("</float>");
    } else if (const auto* v = std::get_if<bool>(&value)) {
        Line(*v ? "<true/>" : "<false/>");
    } else if (const auto* v = std::get_if<std::string>(&value)) {
        WriteTextElement("string", *v, key);
    } else if (const auto* v = std::get_if<std::u16string>(&value)) {
        WriteUStringElement(*v, key);
    } else if (const auto* v = std::get_if<UStringArray>(&value)) {
        CheckDepth(depth + 4);  // array.type's child
        Line("<array>");
        Line("<array.type><ustring/></array.type>");
        for (const auto& element : *v) {
            WriteUStringElement(element, key);
        }
        Line("</array>");
    } else {
        // A conditional with a temporary would copy the whole nested list at every level.
        static const PropList kEmpty;
        const auto& nested = std::get<std::shared_ptr<PropList>>(value);
        WriteList(nested ? *nested : kEmpty, depth + 2);
    }
}

void PropListWriter::WriteUStringElement(const std::u16string& text, const std::string& key) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
        const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;
        } else if (high || low) {
            // A lone surrogate has no UTF-8 form; writing U+FFFD would lose it silently.
            ThrowUnwritable(key, "holds an unpaired UTF-16 surrogate");
        }
    }
    scratch = utility::UTF16to8(text);
    WriteTextElement("ustring", scratch, key);
}

void PropListWriter::WriteTextElement(std::string_view name, std::string_view text,
                                      const std::string& key) {
    out += '<';
    out += name;
    if (text.empty()) {
        Line("/>");
        return;
    }
    out += '>';
    WriteEscaped(text, key);
    out += "</";
    out += name;
    Line(">");
}

void PropListWriter::WriteEscaped(std::string_view text, const std::string& key) {
    if (!utility::IsValidUTF8(text)) {
        ThrowUnwritable(key, "is not valid UTF-8");
    }
    if (text.find("\xEF\xBF\xBE") != std::string_view::npos ||
        text.find("\xEF\xBF\xBF") != std::string_view::npos) {
        ThrowUnwritable(key, "holds U+FFFE or U+FFFF, which XML cannot carry");
    }
    for (const char c : text) {
        if (IsForbiddenControl(static_cast<unsigned char>(c))) {
            ThrowUnwritable(key, "holds a control character that XML cannot carry");
        }
    }
    // Every reserved character as an entity, as the reference writes them; a raw CR would read
    // back as LF, so it goes as a reference too.
    xml::AppendXmlEscaped(out, text, xml::XmlPlace::kText);
}

void PropListWriter::Line(std::string_view text) {
    out += text;
    out += kEol;
}

}  // namespace moxcore::proplist
