#pragma once

#include <string>
#include <utility>
#include <vector>

namespace moxcore::xml {

// An element's attributes as (name, value) pairs in document order.
using Attributes = std::vector<std::pair<std::u16string, std::u16string>>;

// Receives the events of a SAX parse. Names arrive exactly as written (a namespace prefix
// stays part of the name); character data may arrive split over several Characters calls.
// EndDocument is called only when the whole document parsed without error.
class AbstractParseHandler {
public:
    virtual ~AbstractParseHandler();

    virtual void StartDocument();
    virtual void StartElement(const std::u16string& name, const Attributes& attributes);
    virtual void EndElement(const std::u16string& name);
    virtual void Characters(const std::u16string& text);
    virtual void EndDocument();
};

}  // namespace moxcore::xml
