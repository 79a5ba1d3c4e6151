#pragma once

#include <exception>
#include <memory>
#include <string_view>

struct XML_ParserStruct;

// Internal to libmoxcore: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace moxcore::xml {

// What an ExpatParser reports. Names, attributes and text are UTF-8, whatever the document's
// own encoding; attributes come as a null-terminated array of name, value, name, value...
// Every call runs inside expat's C frames: an exception thrown from one is caught there, the
// parse stops, and Feed rethrows the exception once expat has returned.
class ExpatEvents {
public:
    virtual void StartElement(const char* name, const char** attributes) = 0;
    virtual void EndElement(const char* name) = 0;
    // Character data may arrive in several pieces for one run of text.
    virtual void Characters(std::string_view text) = 0;

protected:
    ~ExpatEvents() = default;
};

// The owner of an expat parser for this library's readers, hardened as the bare parsers of
// MakeHardenedExpatParser are (one set of limits for both): the document's encoding declaration
// decides its encoding (UTF-8 when it names none), a DOCTYPE that declares entities is refused,
// external entities and parameter entities are never loaded, and expat's own amplification
// guard is on where the library has one. Events stop at the first failure.
class ExpatParser {
public:
    enum class Status {
        Ok,         // well-formed so far (or, after the last piece, the whole document)
        Malformed,  // not well-formed XML, truncated, or an encoding expat does not know
        Forbidden,  // an entity declaration, an external entity, or too much amplification
        Stopped,    // an event called Stop
    };

    // `events` must outlive the parser.
    explicit ExpatParser(ExpatEvents& events);
    ~ExpatParser();
    ExpatParser(const ExpatParser&) = delete;
    ExpatParser& operator=(const ExpatParser&) = delete;

    // Feeds the next piece of the document; `last` says that nothing follows. A piece may end
    // anywhere, inside a tag or a multibyte character. Once the status is not Ok, later feeds
    // change nothing and return it again. Rethrows what an event threw.
    Status Feed(std::string_view piece, bool last);
    // The whole document, in as many feeds as expat's int lengths need.
    Status ParseAll(std::string_view document);
    // Room for the next `size` bytes (at most INT_MAX) in expat's own buffer, for a reader to
    // fill before FeedBuffer: that saves the copy Feed makes. Throws std::bad_alloc when expat
    // has no memory for it; only while the status is Ok.
    char* GetBuffer(std::size_t size);
    // Feeds the first `length` bytes of what GetBuffer gave, as Feed does.
    Status FeedBuffer(std::size_t length, bool last);

    // For an event: ends the parse after the current event with Status::Stopped.
    void Stop();

    // Where the parser is: during an event its position, after a failure where it failed.
    unsigned long Line() const;
    unsigned long Column() const;  // from 1
    // During an event, the offset in the document of the text that raised it.
    long long ByteIndex() const;
    // expat's description of a Malformed document.
    std::string_view ErrorText() const;

private:
    struct ParserFree {
        void operator()(XML_ParserStruct* parser) const;
    };

    // expat's callbacks, defined beside the parser where expat's calling convention is known.
    struct Callbacks;

    void Harden();
    void Finish(Status status);
    // What a feed that expat answered with `parsed` leaves the status at; rethrows what an
    // event threw.
    Status AfterFeed(int parsed);
    template <typename Call>
    void Deliver(Call call);

    std::unique_ptr<XML_ParserStruct, ParserFree> parser;
    ExpatEvents& events;
    Status status = Status::Ok;
    std::exception_ptr eventError;
};

}  // namespace moxcore::xml

#pragma GCC visibility pop
