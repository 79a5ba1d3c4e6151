#pragma once

#include <expat.h>

#include <exception>
#include <memory>
#include <string>

#include "moxcore/xml/AbstractDocParser.h"

namespace moxcore::xml {

// The parser GetParser makes: expat with entity declarations refused, external entities never
// loaded, and the byte and depth limits of its Limits. A handler exception is kept, the parse
// stopped, expat freed, and the exception rethrown out of Parse.
class ExpatDocParser : public AbstractDocParser {
public:
    ExpatDocParser(std::unique_ptr<AbstractParseHandler> handler, const Limits& limits);

    std::int32_t Parse(const std::string& document) override;

private:
    static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL OnEnd(void* self, const XML_Char* name);
    static void XMLCALL OnText(void* self, const XML_Char* text, int length);
    static void XMLCALL OnEntityDecl(void* self, const XML_Char*, int, const XML_Char*, int,
                                     const XML_Char*, const XML_Char*, const XML_Char*,
                                     const XML_Char*);
    static int XMLCALL OnExternalEntity(XML_Parser parser, const XML_Char*, const XML_Char*,
                                        const XML_Char*, const XML_Char*);

    void Start(const XML_Char* name, const XML_Char** attributes);
    void End(const XML_Char* name);
    void Text(const XML_Char* text, int length);
    void Stop(ParseStatus status);
    template <typename Call>
    void Guarded(Call call);

    XML_Parser NewParser();
    std::int32_t RunParser(XML_Parser parser, const std::string& document);

    std::unique_ptr<AbstractParseHandler> handler;
    Limits limits;
    XML_Parser parser = nullptr;  // only while Parse runs
    std::size_t depth = 0;
    ParseStatus stopStatus = kParseOK;
    std::exception_ptr handlerError;
    // Reused for every event so that a parse allocates only when a buffer has to grow.
    std::u16string name;
    std::u16string text;
    Attributes attributes;
};

}  // namespace moxcore::xml
