#pragma once

#include <memory>
#include <optional>
#include <string>

#include "moxcore/xml/AbstractDocParser.h"
#include "xml/ExpatParser.h"

// Internal to libmoxcore: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxcore::xml {

// The parser GetParser makes: the hardened expat owner, with the byte and depth limits of its
// Limits, turning expat's UTF-8 events into the handler's UTF-16 ones. A handler exception
// stops the parse and comes out of Parse unchanged.
class ExpatDocParser : public AbstractDocParser, private ExpatEvents {
public:
    ExpatDocParser(std::unique_ptr<AbstractParseHandler> handler, const Limits& limits);

    std::int32_t Parse(const std::string& document) override;

private:
    void StartElement(const char* name, const char** attributes) override;
    void EndElement(const char* name) override;
    void Characters(std::string_view text) override;

    std::unique_ptr<AbstractParseHandler> handler;
    Limits limits;
    std::optional<ExpatParser> parser;  // the current parse's
    std::size_t depth = 0;
    // Reused for every event so that a parse allocates only when a buffer has to grow.
    std::u16string name;
    std::u16string text;
    Attributes attributes;
};

}  // namespace moxcore::xml

#pragma GCC visibility pop
