/*
 * Reads the script in one forward pass: ParseScript cuts the text at newlines, drops blank and
 * comment lines and gives the rest to SplitWords. The first word becomes the command and the
 * others its arguments. A malformed line still yields a record, with its number and error but no
 * command, so the caller can report it in its place.
 */
#include "ScriptParser.h"

namespace tesselhost {

namespace {

// '\r' counts as a blank, so a script with CRLF line ends parses like one with LF.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits one line into words; returns an error text for an unterminated quote.
std::optional<std::string> SplitWords(std::string_view line, std::vector<std::string>& words) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        if (i == line.size()) {
            break;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // Before any other character the backslash stays: "C:\dir" keeps it, while "a\"b"
                // gives a"b.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    c = line[i++];
                }
                word.push_back(c);
            }
            if (!closed) {
                return "unterminated quoted argument";
            }
            // Refuses "a"b, which would otherwise become two words.
            if (i < line.size() && !IsBlank(line[i])) {
                return "a quoted argument must be followed by a blank";
            }
        } else {
            while (i < line.size() && !IsBlank(line[i])) {
                word.push_back(line[i++]);
            }
        }
        // A quoted "" arrives here as an empty word and counts as an argument.
        words.push_back(std::move(word));
    }
    return std::nullopt;
}

}  // namespace

std::vector<ScriptLine> ParseScript(std::string_view text) {
    std::vector<ScriptLine> lines;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before the skip below, so numbers match the script's own lines.
        ++number;

        std::size_t first = 0;
        while (first < raw.size() && IsBlank(raw[first])) {
            ++first;
        }
        if (first == raw.size() || raw[first] == '#') {
            continue;
        }
        ScriptLine line;
        line.number = number;
        std::vector<std::string> words;
        line.error = SplitWords(raw.substr(first), words);
        if (!line.error && !words.empty()) {
            line.command = std::move(words.front());
            words.erase(words.begin());
            line.args = std::move(words);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace tesselhost
