#include "dialogs/SearchBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dialogs/ControlIds.h"
#include "dialogs/ControlKey.h"
#include "dialogs/SearchField.h"
#include "moxcore/config/Localizer.h"
#include "moxcore/utility/ReplaceInString.h"
#include "moxcore/utility/UnicodeString.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "tesselui/TesselTrackView.h"
#include "vell/hierarchyview/HierarchyEntryBase.h"
#include "vell/hierarchyview/HierarchyGeometry.h"

namespace tesselui {

namespace {

using moxcore::geom::RectF;
using moxui::controls::UI_StaticText;

// The field: its height, the gap down to the tree, its share of the column and its widest; the
// gap between the count and OK.
constexpr float kFieldHeight = 22.0f;
constexpr float kFieldGap = 2.0f;
constexpr float kFieldShare = 0.5f;
constexpr float kFieldMaxWidth = 240.0f;
constexpr float kCountGap = 8.0f;

std::u16string Localized(const char* keyWithDefault) {
    return moxcore::config::Localizer::Get().GetString(keyWithDefault);
}

}  // namespace

SearchBar::SearchBar(moxui::ui::UI_ArchivedDialog& dialog, TesselTrackView& tree)
    : dialog(dialog), tree(tree) {
    boost::intrusive_ptr<SearchField> newField(new SearchField);
    newField->SetID(ids::kSearchField);
    // A screen reader's name for the field, which has no label of its own.
    newField->SetAccessibleName(Localized("$$$/tesselui/ImportDlog/SearchName=Search sources"));
    newField->SetPlaceholder(Localized("$$$/tesselui/ImportDlog/SearchName=Search sources"));
    // Tab comes to it from the project browser, whose project it searches; without a browser
    // that shows (the select dialog), it is the first stop.
    auto* browser =
        dynamic_cast<moxui::controls::UI_ScrollView*>(dialog.GetNodeForID(ids::kShellView).get());
    if (browser != nullptr && browser->UI_IsVisible() && browser->GetContentView()) {
        newField->SetTabPlacement(
            {moxui::ui::UI_Node::TabPlacement::Kind::kAfter, browser->GetContentView().get()});
    }
    newField->SetChangeAction([this] { TextChanged(); });
    boost::intrusive_ptr<UI_StaticText> newCount(new UI_StaticText);
    newCount->SetID(ids::kSearchCount);
    newCount->SetAlignment(UI_StaticText::Alignment::kRightBottom);
    newCount->UI_Hide(true);
    field = newField.get();
    count = newCount.get();
    dialog.AddChild(newField);
    dialog.AddChild(newCount);
    tree.GetSourceTreeNotifier().AddListener(this);
    Place();
}

SearchBar::~SearchBar() {
    // The controls outlive the bar: nothing of theirs may call it any more. Its listener part
    // leaves the tree's notifier by itself.
    field->SetChangeAction({});
}

void SearchBar::ListenToMessage(const SourceTreeMessage& message) {
    if (message.kind == SourceTreeMessage::Kind::kSearch) {
        ShowCount();
    } else if (message.kind == SourceTreeMessage::Kind::kProjectChange &&
               !field->GetText().empty()) {
        // A text typed for one project would hide another's sources without saying why.
        field->SetText({});
    }
}

void SearchBar::Place() {
    const moxui::ui::UI_Node::Ptr treeNode = dialog.GetNodeForID(ids::kCompView);
    const moxui::ui::UI_Node::Ptr okButton = dialog.GetNodeForID(ids::kOkButton);
    if (!treeNode || !okButton) {
        return;
    }
    const RectF column = treeNode->UI_GetLocalRectF(true);
    const float width = std::floor(std::min(column.width * kFieldShare, kFieldMaxWidth));
    field->UI_SetLocalRectF({column.left + column.width - width,
                             column.top - kFieldGap - kFieldHeight, width, kFieldHeight});
    const RectF ok = okButton->UI_GetLocalRectF(true);
    // From the dialog's left margin (the browser's edge, when it shows) to OK.
    const moxui::ui::UI_Node::Ptr browser = dialog.GetNodeForID(ids::kShellView);
    const float countLeft = std::min(
        browser && browser->UI_IsVisible() ? browser->UI_GetLocalRectF(true).left : column.left,
        ok.left);
    count->UI_SetLocalRectF(
        {countLeft, ok.top, std::max(0.0f, ok.left - kCountGap - countLeft), ok.height});
}

bool SearchBar::KeyDown(const moxui::ui::KeyEvent& event) {
    using moxui::ui::Key;
    const bool inField = dialog.UI_GetFocus() == field;
    if (IsControlKey(event, u'f')) {
        dialog.UI_SetFocus(field);
        field->SelectAll();
        return true;
    }
    if (inField && event.key == Key::kEscape && !field->GetText().empty()) {
        field->SetText({});
        return true;
    }
    if (inField && event.key == Key::kDown) {
        GoToTree();
        return true;
    }
    return false;
}

void SearchBar::TextChanged() {
    tree.SetSearchText(field->GetText());
    ShowCount();
}

void SearchBar::ShowCount() {
    const bool active = !tree.GetSearchText().empty();
    count->UI_Hide(!active);
    if (!active) {
        return;
    }
    const std::size_t found = tree.GetSearchSourcesFound();
    std::u16string text;
    if (tree.IsSearching()) {
        text = Localized("$$$/tesselui/ImportDlog/Searching=Searching… @0");
    } else if (tree.HasSearchFailed()) {
        text = Localized("$$$/tesselui/ImportDlog/SearchFailed=Search failed; @0 found");
    } else if (found == 0) {
        text = Localized("$$$/tesselui/ImportDlog/SearchNone=No sources");
    } else if (found == 1) {
        text = Localized("$$$/tesselui/ImportDlog/SearchOne=1 source");
    } else {
        text = Localized("$$$/tesselui/ImportDlog/SearchMany=@0 sources");
    }
    count->SetValue(
        moxcore::utility::ReplaceInString(text, moxcore::utility::UTF8to16(std::to_string(found))));
}

void SearchBar::GoToTree() {
    if (auto* scroll = dynamic_cast<moxui::controls::UI_ScrollView*>(
            dialog.GetNodeForID(ids::kCompView).get())) {
        dialog.UI_SetFocus(scroll->GetContentView().get());
    }
    if (tree.NumSelectedEntries() > 0) {
        return;
    }
    for (vell::hierarchyview::HierarchyEntryBase* entry : tree.GetGeometry()) {
        if (tree.IsSearchMatch(entry) && tree.IsSourceNode(entry)) {
            tree.DoSelectEntry(entry, false);
            tree.SetFocusItem(entry, true);
            return;
        }
    }
}

}  // namespace tesselui
