#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "moxcore/filesupport/File.h"
#include "moxcore/utility/Guid.h"
#include "tessel/Server.h"
#include "tesselui/Export.h"

namespace tesselui {

/// The host's link servers in the host's order. The number paired with each server belongs to the
/// host: the library carries it along in every copy of the list and never reads or changes it.
/// It is 32-bit on every platform.
using ServerList = std::vector<std::pair<tessel::Server, std::int32_t>>;

/// Chosen sources as (identifier, name) pairs in the order they were chosen or named. The library
/// only ever appends to such a list; duplicates are kept.
using SourceSelection = std::list<std::pair<moxcore::utility::Guid, std::u16string>>;

/// Source identifiers, as SelectSourcesFromProject returns them.
using SourceIdList = std::list<moxcore::utility::Guid>;

/// The host's import callback. The library calls Import once per project (clip data import) or
/// once per confirmed dialog (callback form of the interactive import). Every argument is the
/// library's own temporary, destroyed as soon as Import returns: copy what you keep. The library
/// never copies, keeps or deletes the callback object itself.
class TESSELUI_API TesselImportFunc {
public:
    /// One import: the sources in `selection`, in order, of the project `projectFile` that
    /// `server` serves. An exception thrown here reaches the caller of the entry point.
    virtual void Import(tessel::Server& server, moxcore::filesupport::File& projectFile,
                        SourceSelection& selection) = 0;
    virtual ~TesselImportFunc();
};

}  // namespace tesselui
