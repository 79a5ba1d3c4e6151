// clip [FILE|-]: hands clip data to the library and prints each import it delivers.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "HostContext.h"
#include "PrintingImportFunc.h"
#include "import/ClipDataImport.h"

namespace tesselhost {

namespace {

std::string ReadClipData(const std::string& source) {
    std::ostringstream data;
    if (source == "-") {
        data << std::cin.rdbuf();
        return data.str();
    }
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open clip data file " + source);
    }
    data << in.rdbuf();
    return data.str();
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
    context.lines.Write({{"event", "result"}, {"value", result}});
    return 0;
}

}  // namespace tesselhost
