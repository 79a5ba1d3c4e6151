#include "xml/ExpatDocParser.h"

#include <algorithm>
#include <new>

#include "moxcore/utility/UnicodeString.h"

namespace moxcore::xml {

namespace {

// Frees the expat parser on every way out of Parse, before a handler exception is rethrown.
struct ParserFree {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

void AssignUTF16(std::u16string& out, std::string_view utf8) {
    // Plain ASCII, the common case for names, needs no decoding.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; })) {
        out.assign(utf8.begin(), utf8.end());
    } else {
        out = utility::UTF8to16(utf8);
    }
}

}  // namespace

ExpatDocParser::ExpatDocParser(std::unique_ptr<AbstractParseHandler> handler, const Limits& limits)
    : handler(std::move(handler)), limits(limits) {}

std::int32_t ExpatDocParser::Parse(const std::string& document) {
    if (document.size() > limits.maxBytes) {
        return kParseTooLarge;
    }
    depth = 0;
    stopStatus = kParseOK;
    handlerError = nullptr;
    Guarded([&] { handler->StartDocument(); });
    if (handlerError) {
        std::rethrow_exception(handlerError);
    }
    std::int32_t status = kParseOK;
    {
        const std::unique_ptr<XML_ParserStruct, ParserFree> owned(NewParser());
        parser = owned.get();
        status = RunParser(parser, document);
        parser = nullptr;
    }
    if (handlerError) {
        std::rethrow_exception(handlerError);
    }
    if (status == kParseOK) {
        Guarded([&] { handler->EndDocument(); });
        if (handlerError) {
            std::rethrow_exception(handlerError);
        }
    }
    return status;
}

XML_Parser ExpatDocParser::NewParser() {
    XML_Parser created = XML_ParserCreate(nullptr);
    if (created == nullptr) {
        throw std::bad_alloc();
    }
    XML_SetUserData(created, this);
    XML_SetElementHandler(created, &OnStart, &OnEnd);
    XML_SetCharacterDataHandler(created, &OnText);
    XML_SetEntityDeclHandler(created, &OnEntityDecl);
    XML_SetExternalEntityRefHandler(created, &OnExternalEntity);
    XML_SetExternalEntityRefHandlerArg(created, this);
    XML_SetParamEntityParsing(created, XML_PARAM_ENTITY_PARSING_NEVER);
    return created;
}

std::int32_t ExpatDocParser::RunParser(XML_Parser p, const std::string& document) {
    // expat takes an int length, so a huge document goes in pieces.
    constexpr std::size_t kChunk = std::size_t(1) << 30;
    std::string_view rest(document);
    do {
        const std::size_t length = std::min(rest.size(), kChunk);
        const bool last = length == rest.size();
        if (XML_Parse(p, rest.data(), static_cast<int>(length), last) != XML_STATUS_OK) {
            if (stopStatus != kParseOK) {
                return stopStatus;
            }
            return XML_GetErrorCode(p) == XML_ERROR_EXTERNAL_ENTITY_HANDLING ? kParseForbidden
                                                                             : kParseMalformed;
        }
        rest.remove_prefix(length);
    } while (!rest.empty());
    return kParseOK;
}

template <typename Call>
void ExpatDocParser::Guarded(Call call) {
    try {
        call();
    } catch (...) {
        handlerError = std::current_exception();
        Stop(kParseHandlerFailed);
    }
}

void ExpatDocParser::Stop(ParseStatus status) {
    if (stopStatus == kParseOK) {
        stopStatus = status;
    }
    if (parser != nullptr) {
        XML_StopParser(parser, XML_FALSE);
    }
}

void XMLCALL ExpatDocParser::OnStart(void* self, const XML_Char* name,
                                     const XML_Char** attributes) {
    static_cast<ExpatDocParser*>(self)->Start(name, attributes);
}

void XMLCALL ExpatDocParser::OnEnd(void* self, const XML_Char* name) {
    static_cast<ExpatDocParser*>(self)->End(name);
}

void XMLCALL ExpatDocParser::OnText(void* self, const XML_Char* text, int length) {
    static_cast<ExpatDocParser*>(self)->Text(text, length);
}

void XMLCALL ExpatDocParser::OnEntityDecl(void* self, const XML_Char*, int, const XML_Char*, int,
                                          const XML_Char*, const XML_Char*, const XML_Char*,
                                          const XML_Char*) {
    static_cast<ExpatDocParser*>(self)->Stop(kParseForbidden);
}

int XMLCALL ExpatDocParser::OnExternalEntity(XML_Parser parser, const XML_Char*, const XML_Char*,
                                             const XML_Char*, const XML_Char*) {
    static_cast<ExpatDocParser*>(XML_GetUserData(parser))->Stop(kParseForbidden);
    return XML_STATUS_ERROR;
}

void ExpatDocParser::Start(const XML_Char* rawName, const XML_Char** rawAttributes) {
    if (stopStatus != kParseOK) {
        return;
    }
    if (++depth > limits.maxDepth) {
        Stop(kParseTooDeep);
        return;
    }
    AssignUTF16(name, rawName);
    std::size_t count = 0;
    for (const XML_Char** a = rawAttributes; a[0] != nullptr; a += 2) {
        if (count == attributes.size()) {
            attributes.emplace_back();
        }
        AssignUTF16(attributes[count].first, a[0]);
        AssignUTF16(attributes[count].second, a[1]);
        ++count;
    }
    attributes.resize(count);
    Guarded([&] { handler->StartElement(name, attributes); });
}

void ExpatDocParser::End(const XML_Char* rawName) {
    if (stopStatus != kParseOK) {
        return;
    }
    --depth;
    AssignUTF16(name, rawName);
    Guarded([&] { handler->EndElement(name); });
}

void ExpatDocParser::Text(const XML_Char* raw, int length) {
    if (stopStatus != kParseOK) {
        return;
    }
    AssignUTF16(text, std::string_view(raw, std::size_t(length)));
    Guarded([&] { handler->Characters(text); });
}

}  // namespace moxcore::xml
