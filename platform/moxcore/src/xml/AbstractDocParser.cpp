/*
 * Creates the expat-based parser behind the abstract interface, with default limits when the
 * caller gives none.
 */
#include "moxcore/xml/AbstractDocParser.h"

#include "moxcore/utility/Error.h"
#include "xml/ExpatDocParser.h"

namespace moxcore::xml {

AbstractDocParser::~AbstractDocParser() = default;

std::unique_ptr<AbstractDocParser> GetParser(std::unique_ptr<AbstractParseHandler>& handler) {
    return GetParser(handler, AbstractDocParser::Limits());
}

// Takes ownership: the caller's pointer is null once the parser exists, so a handler serves one
// parser.
std::unique_ptr<AbstractDocParser> GetParser(std::unique_ptr<AbstractParseHandler>& handler,
                                             const AbstractDocParser::Limits& limits) {
    if (!handler) {
        utility::ThrowError("GetParser needs a parse handler");
    }
    return std::make_unique<ExpatDocParser>(std::move(handler), limits);
}

}  // namespace moxcore::xml
