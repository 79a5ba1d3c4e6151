/*
 * Turns paths, server names and source selections into JSON values and writes finished objects to
 * a stream. The static helpers build values and touch no stream; Write sends one compact object
 * and a newline. The stream is held by reference, so it must outlive the object.
 */
#include "JsonLines.h"

#include "moxcore/utility/UnicodeString.h"
#include "tessel/LinkError.h"

namespace tesselhost {

using moxcore::utility::UTF16to8;

JsonLines::JsonLines(std::ostream& out) : out(out) {}

void JsonLines::Write(const nlohmann::ordered_json& line) {
    // Replace rather than throw on a string that is not valid UTF-8: a line is always written.
    out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    out.flush();
}

nlohmann::ordered_json JsonLines::Text(const std::u16string& text) {
    return UTF16to8(text);
}

nlohmann::ordered_json JsonLines::Path(const moxcore::filesupport::File& file) {
    return UTF16to8(moxcore::utility::DisplayText(file.GetPath()));
}

void JsonLines::PutPath(nlohmann::ordered_json& line, const std::string& key,
                        const moxcore::filesupport::File& file) {
    line[key] = Path(file);
    // The two differ when DisplayText had to replace something, which is when the text alone can
    // no longer name the file.
    if (moxcore::utility::DisplayText(file.GetPath()) != file.GetPath()) {
        line[key + "Bytes"] = PercentEscaped(file.GetFSPath().native());
    }
}

std::string JsonLines::PercentEscaped(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // char may be signed; without the cast a byte such as 0xC3 would be negative and index
        // outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        // Space, control bytes, DEL and bytes from 0x80 up are escaped. '%' is too, so the result
        // decodes in one way: "a b%" becomes "a%20b%25".
        if (byte > 0x20 && byte < 0x7F && byte != '%') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

nlohmann::ordered_json JsonLines::ServerName(const tessel::Server& server) {
    if (!server.HasBackend()) {
        return nullptr;
    }
    try {
        return Text(server.GetServerName());
    } catch (const tessel::LinkError&) {
        // An unreachable server reads as null, the same as one without a backend, so the line can
        // still be written.
        return nullptr;
    }
}

nlohmann::ordered_json JsonLines::Sources(const tesselui::SourceSelection& selection) {
    nlohmann::ordered_json sources = nlohmann::ordered_json::array();
    for (const auto& [guid, name] : selection) {
        sources.push_back({{"id", guid.ToString()}, {"name", Text(name)}});
    }
    return sources;
}

}  // namespace tesselhost
