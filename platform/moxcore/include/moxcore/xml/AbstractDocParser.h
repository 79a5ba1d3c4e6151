#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "moxcore/xml/AbstractParseHandler.h"

namespace moxcore::xml {

// Parse status: 0 is success; anything else says why the parse stopped.
enum ParseStatus : std::int32_t {
    kParseOK = 0,
    kParseMalformed = 1,      // not well-formed XML, or truncated
    kParseForbidden = 2,      // a DOCTYPE with entity declarations, or an external entity
    kParseTooDeep = 3,        // nesting deeper than the parser's limit
    kParseTooLarge = 4,       // more bytes than the parser's limit
    kParseHandlerFailed = 5,  // a handler call threw; Parse rethrows it instead of returning
};

// A SAX parser over expat. The document is UTF-8 (or what its XML declaration says among the
// encodings expat knows). External entities are never loaded and a document that declares
// entities is refused, so nothing outside the document is read and no expansion can explode.
class AbstractDocParser {
public:
    virtual ~AbstractDocParser();

    // Parses the whole document, calling the handler as it goes. An exception thrown by the
    // handler stops the parse and propagates out of Parse.
    virtual std::int32_t Parse(const std::string& document) = 0;

    struct Limits {
        std::size_t maxBytes = 256u * 1024u * 1024u;
        std::size_t maxDepth = 100000;
    };
};

// Makes a parser that owns `handler`: the pointer is emptied. Throws Error when it is empty.
std::unique_ptr<AbstractDocParser> GetParser(std::unique_ptr<AbstractParseHandler>& handler);
std::unique_ptr<AbstractDocParser> GetParser(std::unique_ptr<AbstractParseHandler>& handler,
                                             const AbstractDocParser::Limits& limits);

}  // namespace moxcore::xml
