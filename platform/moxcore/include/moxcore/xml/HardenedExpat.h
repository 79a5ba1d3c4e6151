#pragma once

#include <memory>

struct XML_ParserStruct;

namespace moxcore::xml {

struct ExpatParserFree {
    void operator()(XML_ParserStruct* parser) const;
};
using ExpatParserHandle = std::unique_ptr<XML_ParserStruct, ExpatParserFree>;

// A bare expat parser, hardened as every parser of this library is (the document's encoding
// declaration decides its encoding, entity declarations and external entities stop the parse,
// parameter entities are never loaded, expat's amplification guard is on where it has one),
// for a reader that is driven straight by expat's callbacks and sets its own element and text
// handlers. Every handler gets the parser itself as its first argument
// (XML_UseParserAsHandlerArg), so that a refused entity can stop it whatever user data the
// reader sets; handlers read theirs with XML_GetUserData. A refused entity ends the parse with
// an error, as a malformed document does. Throws std::bad_alloc.
ExpatParserHandle MakeHardenedExpatParser();

}  // namespace moxcore::xml
