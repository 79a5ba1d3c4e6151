/*
 * Carries out the lines of a dialog script. FindScriptCommand maps a command word to its argument
 * limits, usage text and handler, and a handler then works on the ScriptContext it is given. Most
 * handlers act through the driver or a TreePointer, as clicks, keys and drags, while the printing
 * ones write what the scanner finds in the dialog. A line that does not fit the dialog ends in
 * CannotApply. Handlers index their arguments without counting them, so the limits must be checked
 * before the call.
 */
#include "ScriptCommands.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "CannotApply.h"
#include "DialogScanner.h"
#include "JsonLines.h"
#include "KeyNames.h"
#include "TreePointer.h"
#include "moxcore/utility/UnicodeString.h"
#include "moxui/backend/DisplayBackend.h"
#include "moxui/backend/HeadlessDriver.h"
#include "moxui/backend/TaskQueue.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/ui/UI_Dialog.h"
#include "tesselui/TesselTrackView.h"
#include "vell/sharedui/UIShellFileNode.h"
#include "vell/sharedui/UIShellTrackView.h"
#include "vell/trackview/MOXPlatformView.h"

namespace tesselhost {

namespace {

using moxui::ui::Modifiers;
using vell::hierarchyview::HierarchyEntryBase;

// The whole text must be the number: "-3" is accepted, while "+3", "3px", an empty text and a
// value outside 32 bits are refused. Callers check the sign where it matters.
std::int32_t ParseInt(const std::string& text, const char* what) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw CannotApply(std::string(what) + " must be a whole number, not \"" + text + "\"");
    }
    return value;
}

// Joins the pointer that clicks rows with the browser that finds them, since a file command needs
// both.
struct BrowserPointer {
    TreePointer pointer;
    vell::sharedui::UIShellTrackView& browser;
};

BrowserPointer PointAtBrowser(ScriptContext& context) {
    // Both lookups can come back null, as in a dialog without a browser. A browser that is present
    // but hidden gets its own message, because a person could not click it either.
    auto* view = context.scanner.FindPlatformView("ShellView");
    auto* browser = context.scanner.FindFileBrowser();
    if (view == nullptr || browser == nullptr) {
        throw CannotApply("this dialog has no file browser");
    }
    if (!view->UI_IsReachable()) {
        throw CannotApply("the file browser is hidden");
    }
    return {TreePointer(context.driver, *view, *browser), *browser};
}

TreePointer PointAtSourceTree(ScriptContext& context) {
    auto* view = context.scanner.FindPlatformView("CompView");
    auto* tree = context.scanner.FindSourceTree();
    if (view == nullptr || tree == nullptr) {
        throw CannotApply("this dialog has no source tree");
    }
    return TreePointer(context.driver, *view, *tree);
}

void SelectFile(ScriptContext& context) {
    auto [pointer, browser] = PointAtBrowser(context);
    const std::string& path = context.line.args[0];
    // A relative path is taken from the working directory of this process. RevealFile gives the
    // row to click, or null when the browser has none for the file.
    auto* entry = browser.RevealFile(moxcore::filesupport::File(std::filesystem::absolute(path)));
    if (entry == nullptr) {
        throw CannotApply("the file browser does not show \"" + path + "\"");
    }
    pointer.ClickRow(*entry, {}, false);
}

// A click below the rows clears the selection; with no empty space to click, each selected
// row is control-clicked off instead.
void DeselectFiles(ScriptContext& context) {
    auto [pointer, browser] = PointAtBrowser(context);
    if (pointer.ClickBelowRows()) {
        return;
    }
    for (const auto& file : browser.SelectedFiles()) {
        // A file whose row cannot be revealed is passed over, and the rest are still clicked.
        if (auto* entry = browser.RevealFile(file)) {
            pointer.ClickRow(*entry, Modifiers(moxui::ui::kModControl), false);
        }
    }
}

void Popup(ScriptContext& context) {
    context.driver.PickPopupEntry("ServerPopup", ParseInt(context.line.args[0], "the popup entry"));
}

void SetExpanded(ScriptContext& context, bool expanded) {
    TreePointer pointer = PointAtSourceTree(context);
    HierarchyEntryBase& entry = pointer.ShownEntry(context.line.args[0]);
    // A click on the twisty flips the row, so it is made just when the state differs. Expanding a
    // row that is already open therefore leaves it open.
    if (entry.IsExpanded() != expanded) {
        pointer.ClickTwisty(entry);
    }
}

void Expand(ScriptContext& context) {
    SetExpanded(context, true);
}

void Collapse(ScriptContext& context) {
    SetExpanded(context, false);
}

// Every path is checked before the first click, so a bad path changes no selection.
void SelectRows(ScriptContext& context, bool replace) {
    TreePointer pointer = PointAtSourceTree(context);
    std::vector<HierarchyEntryBase*> entries;
    for (const auto& path : context.line.args) {
        entries.push_back(&pointer.ShownEntry(path));
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // "select A B C" clicks A plainly, which drops the old selection, then control-clicks B
        // and C to add them. With replace false the first click is a control-click too, so the old
        // selection stays.
        const bool plainClick = replace && i == 0;
        pointer.ClickRow(*entries[i], plainClick ? Modifiers() : Modifiers(moxui::ui::kModControl),
                         false);
    }
}

void Select(ScriptContext& context) {
    SelectRows(context, true);
}

void SelectAdd(ScriptContext& context) {
    SelectRows(context, false);
}

void DoubleClick(ScriptContext& context) {
    TreePointer pointer = PointAtSourceTree(context);
    pointer.ClickRow(pointer.ShownEntry(context.line.args[0]), {}, true);
}

void Ok(ScriptContext& context) {
    context.driver.ClickNode("OkButton");
}

void Cancel(ScriptContext& context) {
    context.driver.ClickNode("CancelButton");
}

void Resize(ScriptContext& context) {
    const auto width = ParseInt(context.line.args[0], "the width");
    const auto height = ParseInt(context.line.args[1], "the height");
    // Zero is refused as well as negative sizes. Move has no such check, since an edge can lie at
    // a negative position.
    if (width <= 0 || height <= 0) {
        throw CannotApply("the size must be positive");
    }
    context.driver.Resize(width, height);
}

void Move(ScriptContext& context) {
    context.driver.Move(ParseInt(context.line.args[0], "the left edge"),
                        ParseInt(context.line.args[1], "the top edge"));
}

void PressKey(ScriptContext& context) {
    const std::optional<moxui::ui::KeyEvent> key = ParseKeyName(context.line.args[0]);
    if (!key) {
        // ParseKeyName reports an unknown name as an empty result; here it becomes an error that
        // quotes the name as the script wrote it.
        throw CannotApply("unknown key \"" + context.line.args[0] + "\"");
    }
    context.driver.Key(*key);
}

void TypeText(ScriptContext& context) {
    context.driver.TypeText(moxcore::utility::UTF8to16(context.line.args[0]));
}

// Replaces the search field's text at once, as a paste over the whole of it would.
void Search(ScriptContext& context) {
    // The cast is made on a pointer, so a node of another type gives null and a clear message
    // instead of std::bad_cast.
    auto* field =
        dynamic_cast<moxui::controls::UI_EditText*>(&context.driver.FindReachableNode("Search"));
    if (field == nullptr) {
        throw CannotApply("node \"Search\" is not a text field");
    }
    field->SetText(moxcore::utility::UTF8to16(context.line.args[0]));
}

moxui::controls::UI_ScrollView& ScrollViewNamed(ScriptContext& context, const std::string& id) {
    auto* scroll =
        dynamic_cast<moxui::controls::UI_ScrollView*>(&context.driver.FindReachableNode(id));
    if (scroll == nullptr) {
        throw CannotApply("node \"" + id + "\" is not a scroll view");
    }
    return *scroll;
}

float ParseFraction(const std::string& text) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Written as !(value >= 0) so that NaN fails too: "nan" parses as a float, and both value < 0
    // and value > 1 would be false for it.
    if (error != std::errc() || end != text.data() + text.size() || !(value >= 0.0f) ||
        value > 1.0f) {
        throw CannotApply("the fraction must be a number from 0 to 1, not \"" + text + "\"");
    }
    return value;
}

// N notches over the middle of the node, as a person turns the wheel there (down is positive
// here, as scripts count rows).
void Wheel(ScriptContext& context) {
    const std::string& id = context.line.args[0];
    const std::int32_t notches = ParseInt(context.line.args[1], "the number of notches");
    // The node returned is not used; the lookup comes first so that its own check applies before
    // the centre is taken.
    context.driver.FindReachableNode(id);
    const moxcore::geom::PointF point = context.driver.NodeCentre(id);
    // The sign is turned round for the driver: "wheel ID 3" sends -3 notches, which scrolls down.
    context.driver.Wheel(point, -static_cast<float>(notches));
}

// Presses the vertical thumb at its middle, moves it so that its top is at FRACTION of its
// travel, and lets go.
void DragThumb(ScriptContext& context) {
    const std::string& id = context.line.args[0];
    const float fraction = ParseFraction(context.line.args[1]);
    moxui::controls::UI_ScrollView& scroll = ScrollViewNamed(context, id);
    const auto bar = scroll.VerticalBar();
    // Without a bar there is no thumb to press, so the line is refused rather than passed as done.
    if (!bar) {
        throw CannotApply("node \"" + id + "\" has no vertical scroll bar: its content fits");
    }
    const moxcore::geom::RectF thumb = bar->thumb;
    // The thumb's top can move over the track's height less its own. With a track of 200 from 0
    // and a thumb of 50, travel is 150.
    const float travel = bar->track.height - thumb.height;
    const moxcore::geom::PointF grab =
        scroll.ConvertToWindow({thumb.left + thumb.width / 2, thumb.top + thumb.height / 2});
    // The distance from the present top to the wanted one. In that example, with the thumb at 30
    // and FRACTION 0.5, the goal is 75 and the thumb moves by 45; a negative result drags upwards.
    const float by = bar->track.top + travel * fraction - thumb.top;
    // x is kept the same, so the drag is purely vertical.
    context.driver.Drag(grab, {grab.x, grab.y + by});
}

// MS milliseconds of the dialog's life with nothing done to it: the loop runs what is posted
// and what falls due meanwhile, as it would while a person waits.
void Wait(ScriptContext& context) {
    const std::int32_t ms = ParseInt(context.line.args[0], "the milliseconds");
    if (ms < 0) {
        throw CannotApply("the milliseconds must not be negative");
    }
    auto* backend = moxui::backend::DisplayBackend::GetCurrent();
    if (backend == nullptr) {
        throw CannotApply("no display backend runs the loop");
    }
    moxui::backend::TaskQueue& queue = *backend->GetTaskQueue();
    // The end is fixed once, so time spent running tasks counts towards the wait instead of
    // lengthening it.
    const auto end = moxui::backend::TaskQueue::Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Tasks run before the checks, so "wait 0" still runs what is ready. One of them may close
        // the dialog, which ends the wait early.
        queue.RunReady();
        if (!context.dialog.IsOpen() || moxui::backend::TaskQueue::Clock::now() >= end) {
            return;
        }
        // Sleeps until the next task falls due or the wait ends, whichever is sooner, so a timer
        // inside the wait runs near its time rather than at the end.
        queue.WaitUntil(std::min(end, queue.NextDeadline()));
    }
}

void Dump(ScriptContext& context) {
    context.out.Write(context.scanner.Dump());
}

void Tree(ScriptContext& context) {
    context.out.Write(context.scanner.Tree());
}

void Files(ScriptContext& context) {
    // Called for its checks alone: a dialog with no browser, or a hidden one, gives an error
    // instead of a line.
    PointAtBrowser(context);
    context.out.Write(context.scanner.Files());
}

void Snapshot(ScriptContext& context) {
    if (!context.snapshot) {
        throw CannotApply("this build cannot draw pictures");
    }
    // A drawing or file error is passed on as CannotApply, so it is reported like other lines that
    // could not be carried out.
    try {
        context.snapshot(context.dialog, context.line.args[0]);
    } catch (const std::exception& e) {
        throw CannotApply(std::string("snapshot failed: ") + e.what());
    }
}

}  // namespace

// Returns null for an unknown word. The table is built on the first call and lives until the
// program ends, so the pointer may be kept.
const ScriptCommand* FindScriptCommand(std::string_view name) {
    // An entry holds the fewest and most arguments, the usage text and the handler; SIZE_MAX means
    // no upper limit. std::less<> lets find take the string_view without making a std::string.
    static const std::map<std::string, ScriptCommand, std::less<>> commands = {
        {"select-file", {1, 1, "select-file PATH", SelectFile}},
        {"deselect-files", {0, 0, "deselect-files", DeselectFiles}},
        {"popup", {1, 1, "popup N", Popup}},
        {"expand", {1, 1, "expand|collapse PATH", Expand}},
        {"collapse", {1, 1, "expand|collapse PATH", Collapse}},
        {"select", {1, SIZE_MAX, "select PATH... | select-add PATH", Select}},
        {"select-add", {1, 1, "select PATH... | select-add PATH", SelectAdd}},
        {"double-click", {1, 1, "double-click PATH", DoubleClick}},
        {"ok", {0, 0, "ok | cancel", Ok}},
        {"cancel", {0, 0, "ok | cancel", Cancel}},
        {"resize", {2, 2, "resize W H", Resize}},
        {"move", {2, 2, "move L T", Move}},
        {"key", {1, 1, "key NAME", PressKey}},
        {"type", {1, 1, "type TEXT", TypeText}},
        {"search", {1, 1, "search TEXT", Search}},
        {"wheel", {2, 2, "wheel ID N", Wheel}},
        {"drag-thumb", {2, 2, "drag-thumb ID FRACTION", DragThumb}},
        {"wait", {1, 1, "wait MS", Wait}},
        {"dump", {0, 0, "dump", Dump}},
        {"tree", {0, 0, "tree", Tree}},
        {"files", {0, 0, "files", Files}},
        {"snapshot", {1, 1, "snapshot FILE.png", Snapshot}},
    };
    const auto found = commands.find(name);
    return found == commands.end() ? nullptr : &found->second;
}

}  // namespace tesselhost
