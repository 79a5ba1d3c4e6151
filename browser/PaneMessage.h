#pragma once

#include <string>

#include "moxcore/filesupport/File.h"
#include "tessel/LinkError.h"

namespace tesselui {

// What the source pane says in place of rows, in the user's language: a project that could not
// be opened (its file name on the first line, the cause on the second, from the error's code),
// or one without sources.
std::u16string OpenFailureMessage(const tessel::LinkError& error,
                                  const moxcore::filesupport::File& file);
std::u16string EmptyProjectMessage();

}  // namespace tesselui
