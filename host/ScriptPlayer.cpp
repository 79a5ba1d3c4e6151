#include "ScriptPlayer.h"

#include "CannotApply.h"
#include "DialogScanner.h"
#include "JsonLines.h"
#include "moxcore/utility/Error.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/ui/UI_Dialog.h"

namespace tesselhost {

ScriptPlayer::ScriptPlayer(std::vector<ScriptLine> scriptLines, JsonLines& out)
    : lines(std::move(scriptLines)), out(out) {}

void ScriptPlayer::Drive(moxui::ui::UI_Dialog& dialog) {
    while (next < lines.size() && dialog.IsOpen()) {
        const ScriptLine& line = lines[next++];
        if (line.error) {
            Error(line, *line.error);
            continue;
        }
        try {
            Play(dialog, line);
        } catch (const CannotApply& e) {
            Error(line, e.what());
        } catch (const moxcore::utility::Error& e) {
            Error(line, e.what());
        }
    }
    if (dialog.IsOpen()) {
        endedWithDialogOpen = true;
    }
}

void ScriptPlayer::Finish() {
    while (next < lines.size()) {
        const ScriptLine& line = lines[next++];
        Error(line, line.error ? *line.error : "no dialog is open for \"" + line.command + "\"");
    }
}

void ScriptPlayer::Error(const ScriptLine& line, const std::string& message) {
    out.Write({{"event", "script-error"}, {"line", line.number}, {"message", message}});
}

void ScriptPlayer::Play(moxui::ui::UI_Dialog& dialog, const ScriptLine& line) {
    const ScriptCommand* command = FindScriptCommand(line.command);
    if (command == nullptr) {
        throw CannotApply("unknown command \"" + line.command + "\"");
    }
    if (line.args.size() < command->minArgs || line.args.size() > command->maxArgs) {
        throw CannotApply("usage: " + std::string(command->usage));
    }
    // Each command meets the dialog as it would be painted now: with deferred layout applied.
    dialog.UI_LayoutIfNeeded();
    moxui::backend::HeadlessDriver driver(dialog);
    DialogScanner scanner(dialog);
    ScriptContext context{dialog, driver, scanner, line, out, snapshot};
    command->run(context);
}

}  // namespace tesselhost
