/*
 * Runs a document through expat and passes its events to the owned handler as UTF-16. Parse starts
 * a parser that calls back into this object, then turns its status into a ParseStatus. The
 * callbacks reuse the same buffers, so a handler must copy any text it wants to keep.
 */
#include "xml/ExpatDocParser.h"

#include <algorithm>

#include "moxcore/utility/UnicodeString.h"

namespace moxcore::xml {

namespace {

void AssignUTF16(std::u16string& out, std::string_view utf8) {
    // Plain ASCII, the common case for names, needs no decoding.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; })) {
        out.assign(utf8.begin(), utf8.end());
    } else {
        out = utility::UTF8to16(utf8);
    }
}

ParseStatus StatusOf(ExpatParser::Status status) {
    switch (status) {
        case ExpatParser::Status::Ok:
            return kParseOK;
        case ExpatParser::Status::Forbidden:
            return kParseForbidden;
        case ExpatParser::Status::Stopped:  // only the depth limit stops a parse without throwing
            return kParseTooDeep;
        case ExpatParser::Status::Malformed:
            break;
    }
    return kParseMalformed;
}

}  // namespace

ExpatDocParser::ExpatDocParser(std::unique_ptr<AbstractParseHandler> handler, const Limits& limits)
    : handler(std::move(handler)), limits(limits) {}

std::int32_t ExpatDocParser::Parse(const std::string& document) {
    // Refused before StartDocument, so the handler sees nothing of an oversized document; one of
    // exactly maxBytes passes.
    if (document.size() > limits.maxBytes) {
        return kParseTooLarge;
    }
    // A parse that stopped early leaves elements open, and so a depth above zero.
    depth = 0;
    handler->StartDocument();
    // A fresh expat per document: a parse that failed leaves nothing behind for the next one.
    parser.emplace(static_cast<ExpatEvents&>(*this));
    const ExpatParser::Status status = parser->ParseAll(document);
    parser.reset();
    // After a failure the handler has had StartDocument but gets no EndDocument.
    if (status == ExpatParser::Status::Ok) {
        handler->EndDocument();
    }
    return StatusOf(status);
}

void ExpatDocParser::StartElement(const char* rawName, const char** rawAttributes) {
    // The root has depth 1, so with a limit of 2 a third level stops the parse before the handler
    // hears of it.
    if (++depth > limits.maxDepth) {
        parser->Stop();
        return;
    }
    AssignUTF16(name, rawName);
    std::size_t count = 0;
    // Names and values alternate up to a null pointer. Old entries are overwritten to reuse their
    // storage; after three attributes, an element with one keeps entry 0 and drops the rest.
    for (const char** a = rawAttributes; a[0] != nullptr; a += 2) {
        if (count == attributes.size()) {
            attributes.emplace_back();
        }
        AssignUTF16(attributes[count].first, a[0]);
        AssignUTF16(attributes[count].second, a[1]);
        ++count;
    }
    attributes.resize(count);
    handler->StartElement(name, attributes);
}

void ExpatDocParser::EndElement(const char* rawName) {
    --depth;
    AssignUTF16(name, rawName);
    handler->EndElement(name);
}

void ExpatDocParser::Characters(std::string_view raw) {
    AssignUTF16(text, raw);
    handler->Characters(text);
}

}  // namespace moxcore::xml
