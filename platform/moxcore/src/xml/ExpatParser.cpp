#include "xml/ExpatParser.h"

#include <expat.h>

#include <algorithm>
#include <new>
#include <type_traits>

#include "moxcore/xml/HardenedExpat.h"

namespace moxcore::xml {

static_assert(std::is_same_v<XML_Char, char>, "moxcore reads expat's UTF-8 interface");

namespace {

#ifdef MOXCORE_EXPAT_AMPLIFICATION_GUARD
// Amplification is what expat's entity expansion may multiply the input by. Entity declarations
// are refused anyway; the guard stays on in case a document slips one past that rule.
constexpr float kMaxAmplification = 10.0f;
constexpr unsigned long long kAmplificationThreshold = 1024ull * 1024ull;
#endif

// What every parser of this library refuses to load, whoever handles its entities.
void LimitEntities(XML_Parser p) {
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
#ifdef MOXCORE_EXPAT_AMPLIFICATION_GUARD
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(p, kMaxAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(p, kAmplificationThreshold);
#endif
}

// For a bare parser, whose handlers get the parser as their argument.
void XMLCALL StopAtEntityDecl(void* parser, const XML_Char*, int, const XML_Char*, int,
                              const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    XML_StopParser(static_cast<XML_Parser>(parser), XML_FALSE);
}

int XMLCALL RefuseExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*,
                                 const XML_Char*) {
    return XML_STATUS_ERROR;
}

}  // namespace

void ExpatParserFree::operator()(XML_ParserStruct* p) const {
    XML_ParserFree(p);
}

ExpatParserHandle MakeHardenedExpatParser() {
    ExpatParserHandle parser(XML_ParserCreate(nullptr));
    if (!parser) {
        throw std::bad_alloc();
    }
    XML_Parser p = parser.get();
    // Before any user data is set: XML_SetUserData moves the handler argument along with the
    // user data while the two are the same.
    XML_UseParserAsHandlerArg(p);
    XML_SetEntityDeclHandler(p, &StopAtEntityDecl);
    XML_SetExternalEntityRefHandler(p, &RefuseExternalEntity);
    LimitEntities(p);
    return parser;
}

struct ExpatParser::Callbacks {
    static ExpatParser& Of(void* self) { return *static_cast<ExpatParser*>(self); }

    static void XMLCALL Start(void* self, const XML_Char* name, const XML_Char** attributes) {
        ExpatParser& p = Of(self);
        p.Deliver([&] { p.events.StartElement(name, attributes); });
    }

    static void XMLCALL End(void* self, const XML_Char* name) {
        ExpatParser& p = Of(self);
        p.Deliver([&] { p.events.EndElement(name); });
    }

    static void XMLCALL Text(void* self, const XML_Char* text, int length) {
        ExpatParser& p = Of(self);
        p.Deliver([&] { p.events.Characters(std::string_view(text, std::size_t(length))); });
    }

    static void XMLCALL EntityDecl(void* self, const XML_Char*, int, const XML_Char*, int,
                                   const XML_Char*, const XML_Char*, const XML_Char*,
                                   const XML_Char*) {
        Of(self).Finish(Status::Forbidden);
    }

    static int XMLCALL ExternalEntity(XML_Parser parser, const XML_Char*, const XML_Char*,
                                      const XML_Char*, const XML_Char*) {
        Of(XML_GetUserData(parser)).Finish(Status::Forbidden);
        return XML_STATUS_ERROR;
    }
};

void ExpatParser::ParserFree::operator()(XML_ParserStruct* p) const {
    XML_ParserFree(p);
}

// A null encoding lets the document's declaration (or its byte order mark) decide, as XML
// wants; forcing UTF-8 here would misread every document that declares another encoding.
ExpatParser::ExpatParser(ExpatEvents& events) : parser(XML_ParserCreate(nullptr)), events(events) {
    if (!parser) {
        throw std::bad_alloc();
    }
    Harden();
}

ExpatParser::~ExpatParser() = default;

void ExpatParser::Harden() {
    XML_Parser p = parser.get();
    XML_SetUserData(p, this);
    XML_SetElementHandler(p, &Callbacks::Start, &Callbacks::End);
    XML_SetCharacterDataHandler(p, &Callbacks::Text);
    XML_SetEntityDeclHandler(p, &Callbacks::EntityDecl);
    XML_SetExternalEntityRefHandler(p, &Callbacks::ExternalEntity);
    XML_SetExternalEntityRefHandlerArg(p, this);
    LimitEntities(p);
}

ExpatParser::Status ExpatParser::Feed(std::string_view piece, bool last) {
    if (status != Status::Ok) {
        return status;
    }
    return AfterFeed(XML_Parse(parser.get(), piece.data(), static_cast<int>(piece.size()), last));
}

char* ExpatParser::GetBuffer(std::size_t size) {
    void* buffer = XML_GetBuffer(parser.get(), static_cast<int>(size));
    if (buffer == nullptr) {
        throw std::bad_alloc();
    }
    return static_cast<char*>(buffer);
}

ExpatParser::Status ExpatParser::FeedBuffer(std::size_t length, bool last) {
    if (status != Status::Ok) {
        return status;
    }
    return AfterFeed(XML_ParseBuffer(parser.get(), static_cast<int>(length), last));
}

ExpatParser::Status ExpatParser::AfterFeed(int parsed) {
    if (eventError) {
        std::exception_ptr error;
        std::swap(error, eventError);
        std::rethrow_exception(error);
    }
    if (parsed != XML_STATUS_OK && status == Status::Ok) {
        switch (XML_GetErrorCode(parser.get())) {
            case XML_ERROR_EXTERNAL_ENTITY_HANDLING:
#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 4)
            case XML_ERROR_AMPLIFICATION_LIMIT_BREACH:
#endif
                status = Status::Forbidden;
                break;
            default:
                status = Status::Malformed;
        }
    }
    return status;
}

ExpatParser::Status ExpatParser::ParseAll(std::string_view document) {
    // expat takes an int length, so a huge document goes in pieces.
    constexpr std::size_t kChunk = std::size_t(1) << 30;
    do {
        const std::size_t length = std::min(document.size(), kChunk);
        const bool last = length == document.size();
        if (Feed(document.substr(0, length), last) != Status::Ok) {
            return status;
        }
        document.remove_prefix(length);
    } while (!document.empty());
    return status;
}

void ExpatParser::Stop() {
    Finish(Status::Stopped);
}

unsigned long ExpatParser::Line() const {
    return XML_GetCurrentLineNumber(parser.get());
}

unsigned long ExpatParser::Column() const {
    return XML_GetCurrentColumnNumber(parser.get()) + 1;
}

long long ExpatParser::ByteIndex() const {
    return static_cast<long long>(XML_GetCurrentByteIndex(parser.get()));
}

std::string_view ExpatParser::ErrorText() const {
    const XML_LChar* text = XML_ErrorString(XML_GetErrorCode(parser.get()));
    return text != nullptr ? std::string_view(text) : std::string_view();
}

// The first reason to stop wins; expat may still report an event or two after the stop, and
// those are never delivered.
void ExpatParser::Finish(Status reason) {
    if (status == Status::Ok) {
        status = reason;
        XML_StopParser(parser.get(), XML_FALSE);
    }
}

// No exception may unwind through expat's C frames: it is kept here and rethrown by Feed.
template <typename Call>
void ExpatParser::Deliver(Call call) {
    if (status != Status::Ok) {
        return;
    }
    try {
        call();
    } catch (...) {
        eventError = std::current_exception();
        Finish(Status::Stopped);
    }
}

}  // namespace moxcore::xml
