#pragma once

#include <string>

namespace testsupport {

// A project file's text from an outline, one item a line, two spaces of indent per level; a
// name ending in "/" is a container (the slash is not part of its name), any other a source.
// Items get guids "e5000000-0000-4000-8000-<12 digits>" numbered from 1 in outline order, so a
// test can name a source by its line. Names are written as they are (UTF-8; no markup in them).
//
//   Act 1/
//     Über Shot
//   Credits
std::string ProjectFromOutline(const std::string& outline);

// The guid ProjectFromOutline gives the `n`-th item of an outline (from 1).
std::string OutlineGuid(int n);

}  // namespace testsupport
