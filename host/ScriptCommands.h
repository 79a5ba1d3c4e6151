#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ScriptParser.h"

namespace moxui::backend {
class HeadlessDriver;
}
namespace moxui::ui {
class UI_Dialog;
}

namespace tesselhost {

class DialogScanner;
class JsonLines;

// Writes a picture of the dialog; throws std::exception when it cannot.
using SnapshotFunction = std::function<void(moxui::ui::UI_Dialog&, const std::string& file)>;

// What a command acts on while one script line plays; everything here belongs to the player.
struct ScriptContext {
    moxui::ui::UI_Dialog& dialog;
    moxui::backend::HeadlessDriver& driver;
    DialogScanner& scanner;
    const ScriptLine& line;
    JsonLines& out;
    const SnapshotFunction& snapshot;
};

// One script command: how many arguments it takes, its usage text for a script-error, and what
// it does. `run` throws CannotApply when the command cannot apply to the dialog as it stands.
struct ScriptCommand {
    std::size_t minArgs;
    std::size_t maxArgs;
    const char* usage;
    void (*run)(ScriptContext& context);
};

// The command called `name`, or null when there is none.
const ScriptCommand* FindScriptCommand(std::string_view name);

}  // namespace tesselhost
