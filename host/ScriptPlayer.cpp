/*
 * Plays parsed lines against one dialog after another. `next` is the cursor that Drive and Finish
 * share: a line is used up by whichever reaches it first. Drive passes each readable line to Play,
 * which finds the command and runs it with a driver and scanner made for that line; a command that
 * cannot apply throws, and Drive turns that into a script-error. Finish, called last, reports the
 * lines left over.
 */
#include "ScriptPlayer.h"

#include "CannotApply.h"
#include "DialogScanner.h"
#include "JsonLines.h"
#include "moxcore/utility/Error.h"
#include "moxui/backend/DisplayBackend.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/ui/UI_Dialog.h"

namespace tesselhost {

ScriptPlayer::ScriptPlayer(std::vector<ScriptLine> scriptLines, JsonLines& out)
    : lines(std::move(scriptLines)), out(out) {}

void ScriptPlayer::Drive(moxui::ui::UI_Dialog& dialog) {
    for (;;) {
        // A dialog that took an answer and waits for its work closes first, as a person
        // would see it do; a `nowait` line acts on it at once.
        const bool nowait = next < lines.size() && lines[next].command == "nowait";
        if (dialog.IsOpen() && dialog.IsClosePending() && !nowait) {
            WaitForIdle(next < lines.size() ? lines[next] : lines.back());
        }
        // The wait above may have closed the dialog, so this test follows it and comes before
        // `next` moves: the line then stays for the next dialog or for Finish.
        if (next >= lines.size() || !dialog.IsOpen()) {
            break;
        }
        // Taken before it is played, so a line that fails is not tried again.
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
    // Set but not cleared here, so one dialog left open marks the whole run.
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

void ScriptPlayer::WaitForIdle(const ScriptLine& line) {
    auto* backend = moxui::backend::DisplayBackend::GetCurrent();
    if (backend == nullptr) {
        return;
    }
    // The deadline is worked out anew for each wait, so a slow line does not shorten the next
    // one's time.
    const auto limit = moxui::backend::TaskQueue::Clock::now() + kIdleLimit;
    if (!backend->GetTaskQueue()->WaitForIdle(limit)) {
        Error(line, "background work still pending after " + std::to_string(kIdleLimit.count()) +
                        " s; the command runs anyway");
    }
}

void ScriptPlayer::Error(const ScriptLine& line, const std::string& message) {
    out.Write({{"event", "script-error"}, {"line", line.number}, {"message", message}});
}

void ScriptPlayer::Play(moxui::ui::UI_Dialog& dialog, const ScriptLine& scriptLine) {
    // A copy, because `nowait` shifts the words: `nowait X a` becomes command X with the one
    // argument a, and the count check below then applies to X. The context refers to this copy,
    // which lives until the command returns.
    ScriptLine line = scriptLine;
    if (line.command == "nowait") {
        if (line.args.empty()) {
            throw CannotApply("usage: nowait COMMAND [ARGS]");
        }
        line.command = line.args.front();
        line.args.erase(line.args.begin());
    } else {
        WaitForIdle(scriptLine);
    }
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
    // The player waits before each command instead, so that `nowait` can act mid-work.
    driver.SetWaitsForIdle(false);
    DialogScanner scanner(dialog);
    ScriptContext context{dialog, driver, scanner, line, out, snapshot};
    command->run(context);
}

}  // namespace tesselhost
