/*
 * Each event is assembled by hand as one complete JSON object and passed to Write, which puts it
 * on stdout. Strings go through JsonText, which adds their quotes and escapes, while numbers are
 * appended bare. Nothing is kept between calls.
 */
#include "GtkJsonLines.h"

#include <cstdio>

namespace gtkhost::lines {

namespace {

// The flush matters when stdout is a pipe or a file: the C library then usually buffers in blocks,
// and a reader would get the events late.
void Write(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

std::string JsonText(std::string_view utf8) {
    std::string text = "\"";
    for (const char c : utf8) {
        switch (c) {
            case '"':
                text += "\\\"";
                break;
            case '\\':
                text += "\\\\";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\r':
                text += "\\r";
                break;
            case '\t':
                text += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x",
                                  static_cast<unsigned>(static_cast<unsigned char>(c)));
                    text += escaped;
                } else {
                    text += c;
                }
        }
    }
    return text + "\"";
}

void Tick(long long n) {
    Write("{\"event\":\"tick\",\"n\":" + std::to_string(n) + "}");
}

void Import(const examplehost::ImportRecord& record) {
    std::string line = "{\"event\":\"import\",\"server\":";
    // A record without a server gives a bare null, distinct from a quoted name.
    line += record.server ? JsonText(*record.server) : "null";
    line += ",\"project\":" + JsonText(record.project) + ",\"sources\":[";
    for (std::size_t i = 0; i < record.sources.size(); ++i) {
        line += i == 0 ? "" : ",";
        line += "{\"id\":" + JsonText(record.sources[i].id) +
                ",\"name\":" + JsonText(record.sources[i].name) + "}";
    }
    Write(line + "]}");
}

void Alert(const std::string& title, const std::string& message) {
    Write("{\"event\":\"alert\",\"title\":" + JsonText(title) +
          ",\"message\":" + JsonText(message) + "}");
}

void Exit(std::size_t openProjects) {
    Write("{\"event\":\"exit\",\"open_projects\":" + std::to_string(openProjects) + "}");
}

}  // namespace gtkhost::lines
