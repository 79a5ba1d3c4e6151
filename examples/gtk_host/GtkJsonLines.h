#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ImportRecord.h"

// The host's JSON lines on stdout, one per event, each flushed as it is written; the members
// keep the order tessel-host writes them in.
namespace gtkhost::lines {

// `utf8` as a JSON string, quotes included: quote, backslash and every control character
// escaped. The texts come from the library's UTF-16, so they are valid UTF-8.
std::string JsonText(std::string_view utf8);

void Tick(long long n);
void Import(const examplehost::ImportRecord& record);
void Alert(const std::string& title, const std::string& message);
void Exit(std::size_t openProjects);

}  // namespace gtkhost::lines
