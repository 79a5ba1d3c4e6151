/*
 * Turns the live state of a dialog into JSON for three events. Dump walks the nodes below the
 * window recursively, while Tree and Files walk the shown rows of the source tree and the file
 * browser. Both views are looked up anew at each call, from a node ID to its scroll view, to the
 * platform view inside it, to the first overlay of the wanted class. A missing link in that chain
 * gives null, and the event then comes out with an empty list instead of failing.
 */
#include "DialogScanner.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "JsonLines.h"
#include "moxcore/utility/UnicodeString.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/controls/UI_TextButton.h"
#include "moxui/render/Renderer.h"
#include "moxui/ui/UI_Dialog.h"
#include "tesselui/TesselTrackView.h"
#include "vell/hierarchyview/HierarchyGeometry.h"
#include "vell/sharedui/UIShellFileNode.h"
#include "vell/sharedui/UIShellFolderNode.h"
#include "vell/sharedui/UIShellTrackView.h"
#include "vell/trackview/MOXPlatformView.h"
#include "vell/trackview/TrackView.h"

namespace tesselhost {

namespace {

using nlohmann::ordered_json;

ordered_json RectJson(const moxcore::geom::RectF& r) {
    return ordered_json::array({r.left, r.top, r.width, r.height});
}

// Accepts a null view, so FindPlatformView's result can be passed in unchecked. The first overlay
// that is an Overlay, or derives from it, wins.
template <typename Overlay>
Overlay* FirstOverlayOf(vell::trackview::MOXPlatformView* view) {
    if (view == nullptr || view->GetTrackView() == nullptr) {
        return nullptr;
    }
    for (auto* overlay : view->GetTrackView()->GetOverlays()) {
        if (auto* found = dynamic_cast<Overlay*>(overlay)) {
            return found;
        }
    }
    return nullptr;
}

// The index of the first row in view: the rows above the view port's top.
std::size_t FirstRowInView(const vell::hierarchyview::TreeControlBase& tree) {
    const float rowHeight = tree.GetGeometry().GetRowHeight();
    // Without a positive row height the division below has no usable result, so row 0 is reported.
    if (rowHeight <= 0.0f) {
        return 0;
    }
    // The cast drops the fraction, so a row cut off at the top still counts as in view: with rows
    // 20 high and the top at 50, 50 / 20 = 2.5 gives row 2. The top is raised to 0 first because a
    // float of -1 or less has no defined conversion to size_t.
    return static_cast<std::size_t>(std::max(0.0f, tree.GetViewPort().top) / rowHeight);
}

ordered_json TextArray(const std::vector<std::u16string>& texts) {
    // Starts as an explicit array so that an empty list prints as [] and not as null.
    ordered_json array = ordered_json::array();
    for (const auto& text : texts) {
        array.push_back(JsonLines::Text(text));
    }
    return array;
}

// A modification time as UTC in ISO 8601 ("2026-12-31T20:30:00Z"), or null when unknown.
ordered_json ModifiedJson(const std::optional<std::int64_t>& modified) {
    if (!modified) {
        return nullptr;
    }
    const auto when = static_cast<std::time_t>(*modified);
    std::tm utc{};
    char text[32] = {};
    // gmtime_r fails when the year does not fit its field, and strftime returns 0 when the text
    // does not fit the buffer; both come out as null, like an unknown time. A four-digit year
    // needs 20 characters and the terminator.
    if (gmtime_r(&when, &utc) == nullptr ||
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0) {
        return nullptr;
    }
    return text;
}

// A browser row's own facts: the path of its folder or file, when it was modified and a file's
// size in bytes, as its columns show them (a list of files, such as the recent projects, has
// none; a root, a place, has its path only).
void AddFileFacts(const vell::hierarchyview::HierarchyEntryBase& entry, ordered_json& row) {
    // The entry's class decides which keys are added; an entry that is neither a file node nor a
    // folder node leaves the row as it is.
    if (const auto* file = dynamic_cast<const vell::sharedui::UIShellFileNode*>(&entry)) {
        JsonLines::PutPath(row, "path", file->GetFile());
        row["modified"] = ModifiedJson(file->GetFacts().modified);
        // The explicit ordered_json gives both branches one type, with nullptr becoming JSON null
        // for an unknown size.
        row["size"] = file->GetFacts().size ? ordered_json(*file->GetFacts().size) : nullptr;
    } else if (const auto* folder =
                   dynamic_cast<const vell::sharedui::UIShellFolderNode*>(&entry)) {
        JsonLines::PutPath(row, "path", moxcore::filesupport::File(folder->GetFolder().GetPath()));
        // Folders below a root get the same keys as files, with a null size; a root lacks both
        // keys.
        if (!folder->IsRoot()) {
            row["modified"] = ModifiedJson(folder->GetFacts().modified);
            row["size"] = nullptr;
        }
    }
}

}  // namespace

vell::trackview::MOXPlatformView* DialogScanner::FindPlatformView(const std::string& id) const {
    auto node = dialog.GetNodeForID(id);
    // A null node and a node of another class both leave the cast as null, so one test covers the
    // two.
    auto* scroll = dynamic_cast<moxui::controls::UI_ScrollView*>(node.get());
    if (scroll == nullptr) {
        return nullptr;
    }
    // Null again when the scroll view has no content or holds another kind of view.
    return dynamic_cast<vell::trackview::MOXPlatformView*>(scroll->GetContentView().get());
}

vell::sharedui::UIShellTrackView* DialogScanner::FindFileBrowser() const {
    return FirstOverlayOf<vell::sharedui::UIShellTrackView>(FindPlatformView("ShellView"));
}

tesselui::TesselTrackView* DialogScanner::FindSourceTree() const {
    return FirstOverlayOf<tesselui::TesselTrackView>(FindPlatformView("CompView"));
}

// The same text is printed by Tree and Files and compared by FindEntry, so a printed name can be
// used in a path as it stands, unless it contains a '/'.
std::string DialogScanner::EntryName(const vell::hierarchyview::HierarchyEntryBase& entry) {
    std::u16string name;
    entry.GetNodeText(0, name);
    return moxcore::utility::UTF16to8(name);
}

// Goes down one level for each name, starting among the root entry's children; the root itself is
// not part of the path. For "A/B" the first turn takes "A" (start 0, slash 1), the second takes
// "B" (start 2, no slash) and returns that entry. Names must match exactly, and of several
// siblings with one name the first is taken.
vell::hierarchyview::HierarchyEntryBase* DialogScanner::FindEntry(
    const vell::hierarchyview::TreeControlBase& tree, const std::string& path) {
    vell::hierarchyview::HierarchyEntryBase* entry = tree.GetRootEntry().get();
    std::size_t start = 0;
    // `start` may equal the path's size, as after the slash of "A/"; substr then gives an empty
    // name, which is looked up like any other.
    while (entry != nullptr && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        vell::hierarchyview::HierarchyEntryBase* next = nullptr;
        for (const auto& child : entry->GetChildren()) {
            if (EntryName(*child) == name) {
                next = child.get();
                break;
            }
        }
        // With no matching child the entry becomes null, which is returned below for the last name
        // and ends the loop for an earlier one.
        entry = next;
        if (slash == std::string::npos) {
            return entry;
        }
        start = slash + 1;
    }
    return nullptr;
}

// Appends the node and then its children, so `nodes` is one flat list with each parent ahead of
// its descendants; the lines themselves do not say how deep a node lies.
void DialogScanner::DumpNode(const moxui::ui::UI_Node& node, ordered_json& nodes) const {
    ordered_json line = {{"id", node.GetID()},
                         {"class", node.GetAdapterName()},
                         {"rect", RectJson(node.UI_GetLocalRectF())},
                         {"visible", node.UI_IsVisible()},
                         {"enabled", node.UI_IsEnabled()},
                         {"focused", dialog.UI_GetFocus() == &node}};
    // The first class that fits decides which keys are added, so the order of these tests matters
    // for a node that fits more than one; a node that fits none gets no text.
    if (const auto* text = dynamic_cast<const moxui::controls::UI_StaticText*>(&node)) {
        line["text"] = JsonLines::Text(text->GetValue());
    } else if (const auto* popup = dynamic_cast<const moxui::controls::UI_Popup*>(&node)) {
        line["items"] = TextArray(popup->GetItems());
        line["value"] = popup->GetValue();
    } else if (const auto* button = dynamic_cast<const moxui::controls::UI_TextButton*>(&node)) {
        line["text"] = JsonLines::Text(button->GetText());
    } else if (const auto* field = dynamic_cast<const moxui::controls::UI_EditText*>(&node)) {
        line["text"] = JsonLines::Text(field->GetText());
        line["placeholder"] = JsonLines::Text(field->GetPlaceholder());
    }
    // The file types belong to the browser overlay and not to the scroll view node, so the overlay
    // is looked up to add them to this node's line.
    if (node.GetID() == "ShellView") {
        if (auto* browser = FindFileBrowser()) {
            line["filetypes"] = TextArray(browser->GetFileTypes());
        }
    }
    // The line is moved from here, so every key must be set before this point.
    nodes.push_back(std::move(line));
    for (const auto& child : node.GetChildren()) {
        DumpNode(*child, nodes);
    }
}

ordered_json DialogScanner::Dump() const {
    const auto window = dialog.UI_GetGlobalStructureRect();
    ordered_json nodes = ordered_json::array();
    // The dialog itself is not among the nodes; its title, rectangle and other facts stand at the
    // top level of the event.
    for (const auto& child : dialog.GetChildren()) {
        DumpNode(*child, nodes);
    }
    const auto minimum = dialog.UI_GetMinimumSize();
    // Each inner list is a pair that begins with a string, which is what makes the JSON library
    // build an object and not an array. ordered_json keeps the keys in the order written here.
    return {{"event", "dump"},
            {"title", JsonLines::Text(dialog.UI_GetTitle())},
            {"window", ordered_json::array({window.left, window.top, window.width, window.height})},
            {"nodes", std::move(nodes)},
            {"scale", moxui::render::DisplayScaleOf(dialog)},
            {"min", ordered_json::array({minimum.x, minimum.y})},
            {"theme", dialog.UI_GetPalette().name}};
}

// Without a source tree the event still has all its fixed keys: no entries, loading false and
// first 0.
ordered_json DialogScanner::Tree() const {
    ordered_json entries = ordered_json::array();
    bool loading = false;
    std::size_t first = 0;
    std::u16string search;
    if (auto* tree = FindSourceTree()) {
        loading = tree->IsLoading();
        first = FirstRowInView(*tree);
        search = tree->GetSearchText();
        const auto& geometry = tree->GetGeometry();
        for (auto* entry : geometry) {
            ordered_json line = {{"depth", geometry.Depth(entry)},
                                 {"name", EntryName(*entry)},
                                 {"kind", tree->IsSourceNode(entry) ? "source" : "container"},
                                 {"expanded", entry->IsExpanded()},
                                 {"selected", tree->IsEntrySelected(entry)}};
            // The key is there only during a search, so a missing "match" means that no search is
            // on, not that the entry failed to match.
            if (!search.empty()) {
                line["match"] = tree->IsSearchMatch(entry);
            }
            entries.push_back(std::move(line));
        }
    }
    ordered_json line = {
        {"event", "tree"}, {"entries", std::move(entries)}, {"loading", loading}, {"first", first}};
    if (!search.empty()) {
        line["search"] = JsonLines::Text(search);
    }
    // Looked up again because the earlier `tree` ended with its block. The key is left out when
    // there is no message.
    if (auto* tree = FindSourceTree(); tree != nullptr && !tree->GetPaneMessage().empty()) {
        line["message"] = JsonLines::Text(tree->GetPaneMessage());
    }
    return line;
}

}  // namespace tesselhost

namespace tesselhost {

ordered_json DialogScanner::Files() const {
    ordered_json entries = ordered_json::array();
    std::size_t first = 0;
    if (auto* browser = FindFileBrowser()) {
        first = FirstRowInView(*browser);
        const auto& geometry = browser->GetGeometry();
        for (auto* entry : geometry) {
            // The same class test as in AddFileFacts; whatever is not a file node is reported as a
            // folder.
            const auto* file = dynamic_cast<const vell::sharedui::UIShellFileNode*>(entry);
            ordered_json row = {{"depth", geometry.Depth(entry)},
                                {"name", EntryName(*entry)},
                                {"kind", file != nullptr ? "file" : "folder"},
                                {"expanded", entry->IsExpanded()},
                                {"selected", browser->IsEntrySelected(entry)}};
            // Added last, so the file facts follow the common keys in the printed row.
            AddFileFacts(*entry, row);
            entries.push_back(std::move(row));
        }
    }
    return {{"event", "files"}, {"entries", std::move(entries)}, {"first", first}};
}

}  // namespace tesselhost
