#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "moxcore/filesupport/File.h"
#include "moxcore/proplist/PropList.h"

namespace moxcore::proplist {

// The XML storage form of a property list:
//   <?xml version='1.0'?>
//   <prop.map version='4'>
//   <prop.list>
//   <prop.pair>
//   <key>name</key>
//   <int type='unsigned' size='32'>1</int>
//   </prop.pair>
//   ...
//   </prop.list>
//   </prop.map>
// Value elements: prop.list (nested map), int (type signed|unsigned, size 32), float, true,
// false, string (8-bit), ustring (UTF-16), array (first child array.type naming the element
// type, then the elements). Lines end in CR LF; keys are written in ascending byte order.

// Throws moxcore::utility::Error naming what is wrong for malformed XML, an unknown element,
// a value out of range or nesting deeper than kMaxDepth. External entities are never loaded
// and entity declarations are refused. The XML declaration names the document's encoding
// (UTF-8 when it names none), as for the SAX parser.
PropList ReadPropList(std::string_view xml);
// Reads only a regular file (or a link to one): a folder, FIFO, device or socket throws Error
// at once, without waiting for a writer; so does a file of more than `maxBytes`.
PropList ReadPropListFile(const filesupport::File& file,
                          std::uintmax_t maxBytes = std::numeric_limits<std::uintmax_t>::max());

// Empty texts are written as empty elements (<ustring/>). Throws Error, naming the key, for
// text that XML 1.0 cannot carry (ill-formed UTF-8 in a string or key, an unpaired surrogate
// in a ustring, control characters other than tab, LF and CR) and for nesting deeper than
// kMaxDepth, so that whatever is written reads back equal.
std::string WritePropList(const PropList& list);
// Writes through a temporary file beside the file and a rename, so a reader never sees a
// half-written file. A symbolic link is written through: the file it names is replaced and the
// link stays. Temporary files that an earlier writer left behind (killed while writing) are
// removed first; one that a live writer still holds is left alone. Throws Error when the file
// cannot be written, or when something other than a regular file stands at its place.
void WritePropListFile(const PropList& list, const filesupport::File& file);

inline constexpr int kMaxDepth = 256;

}  // namespace moxcore::proplist
