#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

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
    // A server's name, or null for a server without a backend.
    static nlohmann::ordered_json ServerName(const tessel::Server& server);
    static nlohmann::ordered_json Sources(const tesselui::SourceSelection& selection);

private:
    std::ostream& out;
};

}  // namespace tesselhost
