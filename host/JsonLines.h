#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

#include "moxcore/filesupport/File.h"
#include "tesselui/ImportTypes.h"

namespace tesselhost {

// Writes the host's JSON lines: one object per line on stdout, flushed at once so that a
// process driving the host sees each event as it happens.
class JsonLines {
public:
    explicit JsonLines(std::ostream& out);

    void Write(const nlohmann::ordered_json& line);

    static nlohmann::ordered_json Text(const std::u16string& text);
    static nlohmann::ordered_json Path(const moxcore::filesupport::File& file);
    // Puts `file` under `key` as Path does. A path whose bytes are not valid UTF-8 shows there
    // with U+FFFD for its bad bytes, so `key` + "Bytes" is added with the exact bytes: printable
    // ASCII but '%' as it is, every other byte as %XX (a URI's percent-escapes). A valid UTF-8
    // path gets no such key: its line stays as it always was.
    static void PutPath(nlohmann::ordered_json& line, const std::string& key,
                        const moxcore::filesupport::File& file);
    static std::string PercentEscaped(std::string_view bytes);
    // A server's name, or null for a server without a backend.
    static nlohmann::ordered_json ServerName(const tessel::Server& server);
    static nlohmann::ordered_json Sources(const tesselui::SourceSelection& selection);

private:
    std::ostream& out;
};

}  // namespace tesselhost
