#include "ScriptPlayer.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "DialogScanner.h"
#include "JsonLines.h"
#include "browser/TesselTrackView.h"
#include "moxcore/utility/Error.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/ui/UI_Dialog.h"
#include "vell/hierarchyview/HierarchyGeometry.h"
#include "vell/sharedui/UIShellFileNode.h"
#include "vell/sharedui/UIShellTrackView.h"
#include "vell/trackview/MOXPlatformView.h"

namespace tesselhost {

namespace {

using moxcore::geom::PointF;
using moxcore::geom::RectF;
using moxui::ui::Modifiers;
using vell::hierarchyview::HierarchyEntryBase;
using vell::hierarchyview::TreeControlBase;

// A command that cannot apply; its message becomes the script-error line.
class CannotApply : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::int32_t ParseInt(const std::string& text, const char* what) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw CannotApply(std::string(what) + " must be a whole number, not \"" + text + "\"");
    }
    return value;
}

void ExpectArgs(const ScriptLine& line, std::size_t min, std::size_t max, const char* usage) {
    if (line.args.size() < min || line.args.size() > max) {
        throw CannotApply("usage: " + std::string(usage));
    }
}

// Where a person points at a tree: rows are scrolled into view first, as a person scrolls to
// the row, then the point goes through the window like any click.
class TreePointer {
public:
    TreePointer(moxui::backend::HeadlessDriver& driver, vell::trackview::MOXPlatformView& view,
                TreeControlBase& tree)
        : driver(driver), view(view), tree(tree) {}

    HierarchyEntryBase& ShownEntry(const std::string& path) const {
        HierarchyEntryBase* entry = DialogScanner::FindEntry(tree, path);
        if (entry == nullptr) {
            throw CannotApply("no entry \"" + path + "\" in the tree");
        }
        if (!tree.GetGeometry().RowOfEntry(entry)) {
            throw CannotApply("entry \"" + path + "\" is not shown (its container is collapsed)");
        }
        if (!view.UI_IsReachable()) {
            throw CannotApply("the tree holding \"" + path + "\" is hidden or disabled");
        }
        return *entry;
    }

    void ClickRow(HierarchyEntryBase& entry, Modifiers modifiers, bool twice) {
        const PointF point = WindowPoint(entry, tree.GetGeometry().RowClickPoint(&entry));
        if (twice) {
            driver.DoubleClick(point, modifiers);
        } else {
            driver.Click(point, modifiers);
        }
    }

    void ClickTwisty(HierarchyEntryBase& entry) {
        const RectF twisty = tree.GetGeometry().TwistyRect(&entry);
        driver.Click(
            WindowPoint(entry, {twisty.left + twisty.width / 2, twisty.top + twisty.height / 2}));
    }

    // A click into the empty space below the last row, when the view shows some.
    bool ClickBelowRows() {
        const RectF port = tree.GetViewPort();
        const auto& geometry = tree.GetGeometry();
        const float rowsEnd = static_cast<float>(geometry.RowCount()) * geometry.GetRowHeight();
        if (rowsEnd >= port.Bottom() - 1.0f) {
            return false;
        }
        const float y =
            std::max(rowsEnd, port.top) + (port.Bottom() - std::max(rowsEnd, port.top)) / 2;
        driver.Click(view.ConvertToWindow({port.left + 4.0f, y}));
        return true;
    }

private:
    PointF WindowPoint(HierarchyEntryBase& entry, PointF trackPoint) {
        view.ScrollTrackRectIntoView(tree.GetGeometry().RowRect(&entry));
        return view.ConvertToWindow(trackPoint);
    }

    moxui::backend::HeadlessDriver& driver;
    vell::trackview::MOXPlatformView& view;
    TreeControlBase& tree;
};

}  // namespace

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
    moxui::backend::HeadlessDriver driver(dialog);
    DialogScanner scanner(dialog);
    const std::string& command = line.command;

    auto browserPointer = [&]() {
        auto* view = scanner.FindPlatformView("ShellView");
        auto* browser = scanner.FindFileBrowser();
        if (view == nullptr || browser == nullptr) {
            throw CannotApply("this dialog has no file browser");
        }
        if (!view->UI_IsReachable()) {
            throw CannotApply("the file browser is hidden");
        }
        return std::make_pair(TreePointer(driver, *view, *browser), browser);
    };
    auto treePointer = [&]() {
        auto* view = scanner.FindPlatformView("CompView");
        auto* tree = scanner.FindSourceTree();
        if (view == nullptr || tree == nullptr) {
            throw CannotApply("this dialog has no source tree");
        }
        return TreePointer(driver, *view, *tree);
    };

    if (command == "select-file") {
        ExpectArgs(line, 1, 1, "select-file PATH");
        auto [pointer, browser] = browserPointer();
        const moxcore::filesupport::File file(std::filesystem::absolute(line.args[0]));
        auto* entry = browser->RevealFile(file);
        if (entry == nullptr) {
            throw CannotApply("the file browser does not show \"" + line.args[0] + "\"");
        }
        pointer.ClickRow(*entry, {}, false);
    } else if (command == "deselect-files") {
        ExpectArgs(line, 0, 0, "deselect-files");
        auto [pointer, browser] = browserPointer();
        if (!pointer.ClickBelowRows()) {
            for (const auto& file : browser->SelectedFiles()) {
                if (auto* entry = browser->RevealFile(file)) {
                    pointer.ClickRow(*entry, Modifiers(moxui::ui::kModControl), false);
                }
            }
        }
    } else if (command == "popup") {
        ExpectArgs(line, 1, 1, "popup N");
        driver.PickPopupEntry("ServerPopup", ParseInt(line.args[0], "the popup entry"));
    } else if (command == "expand" || command == "collapse") {
        ExpectArgs(line, 1, 1, "expand|collapse PATH");
        TreePointer pointer = treePointer();
        HierarchyEntryBase& entry = pointer.ShownEntry(line.args[0]);
        const bool wantExpanded = command == "expand";
        if (entry.IsExpanded() != wantExpanded) {
            pointer.ClickTwisty(entry);
        }
    } else if (command == "select" || command == "select-add") {
        ExpectArgs(line, 1, command == "select" ? SIZE_MAX : 1, "select PATH... | select-add PATH");
        TreePointer pointer = treePointer();
        std::vector<HierarchyEntryBase*> entries;
        for (const auto& path : line.args) {
            entries.push_back(&pointer.ShownEntry(path));
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const bool replace = command == "select" && i == 0;
            pointer.ClickRow(*entries[i], replace ? Modifiers() : Modifiers(moxui::ui::kModControl),
                             false);
        }
    } else if (command == "double-click") {
        ExpectArgs(line, 1, 1, "double-click PATH");
        TreePointer pointer = treePointer();
        pointer.ClickRow(pointer.ShownEntry(line.args[0]), {}, true);
    } else if (command == "ok" || command == "cancel") {
        ExpectArgs(line, 0, 0, "ok | cancel");
        driver.ClickNode(command == "ok" ? "OkButton" : "CancelButton");
    } else if (command == "resize") {
        ExpectArgs(line, 2, 2, "resize W H");
        const auto width = ParseInt(line.args[0], "the width");
        const auto height = ParseInt(line.args[1], "the height");
        if (width <= 0 || height <= 0) {
            throw CannotApply("the size must be positive");
        }
        driver.Resize(width, height);
    } else if (command == "move") {
        ExpectArgs(line, 2, 2, "move L T");
        driver.Move(ParseInt(line.args[0], "the left edge"),
                    ParseInt(line.args[1], "the top edge"));
    } else if (command == "dump") {
        ExpectArgs(line, 0, 0, "dump");
        out.Write(scanner.Dump());
    } else if (command == "tree") {
        ExpectArgs(line, 0, 0, "tree");
        out.Write(scanner.Tree());
    } else if (command == "snapshot") {
        ExpectArgs(line, 1, 1, "snapshot FILE.png");
        if (!snapshot) {
            throw CannotApply("this build cannot draw pictures");
        }
        try {
            snapshot(dialog, line.args[0]);
        } catch (const std::exception& e) {
            throw CannotApply(std::string("snapshot failed: ") + e.what());
        }
    } else {
        throw CannotApply("unknown command \"" + command + "\"");
    }
}

}  // namespace tesselhost
