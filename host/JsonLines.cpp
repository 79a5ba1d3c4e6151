#include "JsonLines.h"

#include "moxcore/utility/UnicodeString.h"
#include "tessel/LinkError.h"

namespace tesselhost {

using moxcore::utility::UTF16to8;

JsonLines::JsonLines(std::ostream& out) : out(out) {}

void JsonLines::Write(const nlohmann::json& line) {
    // Replace rather than throw on a string that is not valid UTF-8: a line is always written.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out.flush();
}

nlohmann::json JsonLines::Text(const std::u16string& text) {
    return UTF16to8(text);
}

nlohmann::json JsonLines::Path(const moxcore::filesupport::File& file) {
    return UTF16to8(moxcore::utility::DisplayText(file.GetPath()));
}

nlohmann::json JsonLines::ServerName(const tessel::Server& server) {
    if (!server.HasBackend()) {
        return nullptr;
    }
    try {
        return Text(server.GetServerName());
    } catch (const tessel::LinkError&) {
        return nullptr;
    }
}

nlohmann::json JsonLines::Sources(const tesselui::SourceSelection& selection) {
    nlohmann::json sources = nlohmann::json::array();
    for (const auto& [guid, name] : selection) {
        sources.push_back({{"id", guid.ToString()}, {"name", Text(name)}});
    }
    return sources;
}

}  // namespace tesselhost
