#include "moxcore/xml/AbstractParseHandler.h"

namespace moxcore::xml {

// The base ignores every event, so a handler overrides only the ones it needs.
AbstractParseHandler::~AbstractParseHandler() = default;
void AbstractParseHandler::StartDocument() {}
void AbstractParseHandler::StartElement(const std::u16string&, const Attributes&) {}
void AbstractParseHandler::EndElement(const std::u16string&) {}
void AbstractParseHandler::Characters(const std::u16string&) {}
void AbstractParseHandler::EndDocument() {}

}  // namespace moxcore::xml
