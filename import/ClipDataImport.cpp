#include "tesselui/ClipDataImport.h"

#include <cstdint>
#include <memory>

#include "import/FollowHostLocale.h"
#include "import/TesselClipParseHandler.h"
#include "moxcore/xml/AbstractDocParser.h"
#include "moxcore/xml/AbstractParseHandler.h"

namespace tesselui {

namespace {

// The parser takes the handler over; the emptied pointer ends with this function, so from here
// on only the parser holds the handler.
std::unique_ptr<moxcore::xml::AbstractDocParser> MakeClipParser(ServerList& servers,
                                                                TesselImportFunc& importFunc) {
    std::unique_ptr<moxcore::xml::AbstractParseHandler> handler =
        std::make_unique<TesselClipParseHandler>(servers, importFunc);
    return moxcore::xml::GetParser(handler);
}

}  // namespace

bool ParseAndImportTesselClipData(ServerList& servers, const std::string& clipData,
                                  TesselImportFunc& importFunc) {
    try {
        FollowHostLocale();
        std::unique_ptr<moxcore::xml::AbstractDocParser> parser =
            MakeClipParser(servers, importFunc);
        const std::int32_t status = parser->Parse(clipData);
        parser.reset();
        return status == 0;
    } catch (...) {
        // Failures of the per-project steps are handled inside the handler; whatever reaches
        // this point is reported to the host only through the result.
        return false;
    }
}

}  // namespace tesselui
