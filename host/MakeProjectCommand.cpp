// make-project OUT --items N [--containers N] [--depth N] [--seed N]: a deterministic
// generated project file, for benchmarks and for trying the dialogs on a large project.
#include <charconv>
#include <filesystem>
#include <iostream>
#include <limits>

#include "HostContext.h"
#include "moxcore/proplist/PropListXML.h"
#include "tessel/ProjectGenerator.h"

namespace tesselhost {

namespace {

// Reads the whole text as an unsigned number. A sign, an empty text, trailing characters as in
// "12x", or a value too large for T all end in UsageError; 4294967296 is refused for a 32-bit
// option.
template <typename T>
T ParseCount(const std::string& option, const std::string& text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw UsageError(option + " needs a non-negative whole number, not '" + text + "'");
    }
    return value;
}

}  // namespace

int RunMakeProjectCommand(HostContext& context) {
    const auto& args = context.options.args;
    // A first word starting with "--" means OUT was left out, so it is not taken as a file name.
    if (args.empty() || args[0].starts_with("--")) {
        throw UsageError("make-project needs OUT before its options");
    }
    // Options that are not given keep the defaults of GeneratorOptions.
    tessel::GeneratorOptions generator;
    bool haveItems = false;
    // Options come in pairs after OUT. With "OUT --items 10 --seed" the loop reaches i = 3, finds
    // no word at 4 and throws. A repeated option takes its last value.
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            throw UsageError("option " + args[i] + " needs a value");
        }
        const std::string& option = args[i];
        const std::string& value = args[i + 1];
        if (option == "--items") {
            generator.items = ParseCount<std::uint32_t>(option, value);
            // Kept as a flag rather than a test for zero, since "--items 0" does give the option.
            haveItems = true;
        } else if (option == "--containers") {
            generator.containers = ParseCount<std::uint32_t>(option, value);
        } else if (option == "--depth") {
            generator.depth = ParseCount<std::uint32_t>(option, value);
        } else if (option == "--seed") {
            generator.seed = ParseCount<std::uint64_t>(option, value);
        } else {
            throw UsageError("unknown make-project option '" + option + "'");
        }
    }
    if (!haveItems) {
        throw UsageError("make-project needs --items N");
    }
    // Usage errors are thrown before this block and reach the caller as such; a failure to
    // generate or write the project is reported here and gives exit code 1.
    try {
        const auto project = tessel::GenerateProject(generator);
        moxcore::proplist::WritePropListFile(
            project, moxcore::filesupport::File(std::filesystem::path(args[0])));
    } catch (const std::exception& e) {
        std::cerr << "tessel-host: make-project: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace tesselhost
