/*
 * Reads the command line once from left to right into a HostOptions. Options come first; the first
 * argument without a leading dash is the command, and all that follows goes to its arguments.
 * Rules that involve two options are checked after the loop, so the order in which they were given
 * does not matter. Wrong usage ends the parse with a UsageError.
 */
#include "HostOptions.h"

#include <string_view>

#include "moxui/backend/DisplayScale.h"

namespace tesselhost {

namespace {

// Moves the caller's index onto the value, and the loop's own step then passes it. In "--root /tmp
// import" the index goes from 1 to 2 here and to 3 in the loop, where "import" is found. The value
// is taken as it stands, even with a leading dash.
std::string TakeValue(int argc, char** argv, int& i) {
    if (i + 1 >= argc) {
        throw UsageError(std::string("option ") + argv[i] + " needs a value");
    }
    return argv[++i];
}

BackendChoice ParseBackend(const std::string& value) {
    if (value == "window") {
        return BackendChoice::kWindow;
    }
    if (value == "headless") {
        return BackendChoice::kHeadless;
    }
    throw UsageError("--backend must be window or headless, not '" + value + "'");
}

float ParseScale(const std::string& value) {
    std::string reason;
    if (const std::optional<float> scale = moxui::backend::DisplayScale::Parse(value, &reason)) {
        return *scale;
    }
    throw UsageError("--scale: " + reason);
}

}  // namespace

HostOptions ParseHostOptions(int argc, char** argv) {
    HostOptions options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Emptiness is tested first because an empty view has no arg[0]. A lone "-" counts as an
        // option here and ends as an unknown one.
        if (arg.empty() || arg[0] != '-') {
            break;
        }
        if (arg == "--help" || arg == "-h") {
            // Returns before the checks below, so no command is needed; an error in an earlier
            // option has already been thrown by then.
            options.help = true;
            return options;
        }
        if (arg == "--servers") {
            options.serversFile = TakeValue(argc, argv, i);
        } else if (arg == "--spawn-linkd") {
            options.spawnLinkd = true;
        } else if (arg == "--settings") {
            options.settingsFile = TakeValue(argc, argv, i);
        } else if (arg == "--no-settings") {
            options.noSettings = true;
        } else if (arg == "--root") {
            options.root = TakeValue(argc, argv, i);
        } else if (arg == "--locale") {
            options.locale = TakeValue(argc, argv, i);
        } else if (arg == "--backend") {
            options.backend = ParseBackend(TakeValue(argc, argv, i));
        } else if (arg == "--script") {
            options.script = TakeValue(argc, argv, i);
        } else if (arg == "--scale") {
            options.scale = ParseScale(TakeValue(argc, argv, i));
        } else if (arg == "--parent-wayland") {
            options.waylandParent = TakeValue(argc, argv, i);
            if (options.waylandParent->empty()) {
                throw UsageError("--parent-wayland needs a handle, not an empty text");
            }
        } else {
            throw UsageError("unknown option '" + std::string(arg) + "'");
        }
    }
    if (options.settingsFile && options.noSettings) {
        throw UsageError("--settings and --no-settings exclude each other");
    }
    if (options.script) {
        // Only an explicit window choice conflicts with a script; this must be tested before the
        // backend is overwritten, which turns kAuto into kHeadless.
        if (options.backend == BackendChoice::kWindow) {
            throw UsageError("--script runs headless; it cannot be combined with --backend window");
        }
        options.backend = BackendChoice::kHeadless;
    }
    if (i >= argc) {
        throw UsageError("no command given");
    }
    options.command = argv[i++];
    // Copied without looking for dashes, so "import --form file" leaves "--form" and "file" in
    // args.
    for (; i < argc; ++i) {
        options.args.emplace_back(argv[i]);
    }
    return options;
}

// Written by hand, so an option added to the parser has to be added here too.
const char* UsageText() {
    return "usage: tessel-host [--help] [--servers FILE] [--spawn-linkd] [--settings FILE | "
           "--no-settings]\n"
           "                   [--root DIR] [--locale NAME] [--backend window|headless]\n"
           "                   [--script FILE] [--scale S] [--parent-wayland HANDLE] COMMAND "
           "[ARGS]\n"
           "  import [--form project|file|callback]   interactive import (default: callback)\n"
           "  select PROJECT [--server NAME]          select sources of a known project\n"
           "  clip [FILE|-]                           clip data import, no dialog\n"
           "  find-server FILE                        the server that opens FILE\n"
           "  dnd-type                                the drag-and-drop data type name\n"
           "  make-project OUT --items N [--containers N] [--depth N] [--seed N]\n";
}

}  // namespace tesselhost
