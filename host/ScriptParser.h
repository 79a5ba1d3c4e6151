#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tesselhost {

// One line of a host script: a command and its arguments, or the reason it could not be read.
struct ScriptLine {
    int number = 0;  // 1-based line number in the script
    std::string command;
    std::vector<std::string> args;
    std::optional<std::string> error;  // set when the line is malformed
};

// Splits a script into its command lines. Blank lines and lines starting with '#' (after
// leading blanks) are skipped. Arguments are separated by blanks; an argument in double quotes
// may hold blanks, and inside quotes \" and \\ stand for " and \. An unterminated quote makes
// the line an error line rather than failing the script.
std::vector<ScriptLine> ParseScript(std::string_view text);

}  // namespace tesselhost
