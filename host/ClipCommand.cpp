// clip [FILE|-]: hands clip data to the library and prints each import it delivers.
#include <fstream>
#include <iostream>
#include <string>

#include "HostContext.h"
#include "PrintingImportFunc.h"
#include "moxcore/xml/AbstractDocParser.h"
#include "tesselui/ClipDataImport.h"

namespace tesselhost {

namespace {

// The parser refuses anything longer, so there is no use reading more (/dev/zero never ends).
constexpr std::size_t kMaxClipBytes = moxcore::xml::AbstractDocParser::Limits{}.maxBytes;

// Reads the stream in blocks until it ends and throws std::runtime_error on a read error or too
// much data; `name` serves only the messages.
std::string ReadAtMost(std::istream& in, const std::string& name) {
    std::string data;
    char buffer[65536];
    // The read that meets the end of the input fails but may have filled part of the buffer, so
    // gcount() decides whether a last piece is left to append.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        data.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked after each append, so input of exactly the limit passes and `data` never grows
        // more than one buffer past it.
        if (data.size() > kMaxClipBytes) {
            throw std::runtime_error("clip data from " + name +
                                     " is larger than the parser's limit of " +
                                     std::to_string(kMaxClipBytes) + " bytes");
        }
    }
    // The loop ends alike at the end of the input and on a read error; only bad() tells them apart
    // and keeps half a clip from being imported.
    if (in.bad()) {
        throw std::runtime_error("cannot read clip data from " + name);
    }
    return data;
}

std::string ReadClipData(const std::string& source) {
    if (source == "-") {
        return ReadAtMost(std::cin, "standard input");
    }
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open clip data file " + source);
    }
    return ReadAtMost(in, source);
}

}  // namespace

int RunClipCommand(HostContext& context) {
    if (context.options.args.size() > 1) {
        throw UsageError("clip takes at most one FILE (or - for standard input)");
    }
    const std::string source = context.options.args.empty() ? "-" : context.options.args[0];
    std::string clipData;
    try {
        clipData = ReadClipData(source);
    } catch (const std::exception& e) {
        std::cerr << "tessel-host: " << e.what() << '\n';
        return 1;
    }
    PrintingImportFunc importFunc(context.lines);
    const bool result =
        tesselui::ParseAndImportTesselClipData(context.servers.GetList(), clipData, importFunc);
    // A false result still exits with 0: the line carries the outcome, while 1 means the data
    // could not be read.
    context.lines.Write({{"event", "result"}, {"value", result}});
    return 0;
}

}  // namespace tesselhost
