#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "ScriptCommands.h"
#include "ScriptParser.h"

namespace moxui::ui {
class UI_Dialog;
}

namespace tesselhost {

class JsonLines;

// Plays a host script against the dialogs the library opens, as a person would use them:
// every command becomes clicks, keys or window changes through the headless driver. The
// commands themselves stand in one table (ScriptCommands.h).
//
// Each modal dialog gets the lines that follow the ones played so far, until it closes or the
// script ends. A command that cannot apply prints a script-error line and the script goes on.
// A script that ends while a dialog is open leaves it open: the backend then cancels it, and
// EndedWithDialogOpen() reports it.
//
// Before each command the player waits until the backend has no background work pending (a
// project opening, a container listing), running its posted tasks; `nowait COMMAND ...` runs
// the command at once, while work may still be in flight. A dialog that waits for work before
// it closes (an OK still opening its project) is waited for before the next line and at the
// script's end, so that the next line meets what follows the close.
class ScriptPlayer {
public:
    using SnapshotFunction = tesselhost::SnapshotFunction;

    ScriptPlayer(std::vector<ScriptLine> lines, JsonLines& out);

    void SetSnapshotFunction(SnapshotFunction function) { snapshot = std::move(function); }

    // The backend's driver: plays lines on `dialog` until it closes.
    void Drive(moxui::ui::UI_Dialog& dialog);
    // Reports every line no dialog was open for; call after the entry point returned.
    void Finish();

    bool EndedWithDialogOpen() const { return endedWithDialogOpen; }

private:
    // How long the player waits for background work before each command.
    static constexpr std::chrono::seconds kIdleLimit{30};

    // Runs the backend's posted tasks until no background work is pending; a script-error
    // after kIdleLimit.
    void WaitForIdle(const ScriptLine& line);
    void Play(moxui::ui::UI_Dialog& dialog, const ScriptLine& line);
    void Error(const ScriptLine& line, const std::string& message);

    std::vector<ScriptLine> lines;
    std::size_t next = 0;
    JsonLines& out;
    SnapshotFunction snapshot;
    bool endedWithDialogOpen = false;
};

}  // namespace tesselhost
