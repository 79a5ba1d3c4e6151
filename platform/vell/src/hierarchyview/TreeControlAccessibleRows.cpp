// TreeControlBase's rows as assistive clients read them (AccessibleRows).
#include "vell/hierarchyview/TreeControlBase.h"

namespace vell::hierarchyview {

using moxui::accessibility::RowStates;

// The downcast is unchecked, so a Row passed to this control must be a HierarchyEntryBase.
HierarchyEntryBase& TreeControlBase::EntryOfRow(const Row& row) {
    return const_cast<HierarchyEntryBase&>(static_cast<const HierarchyEntryBase&>(row));
}

// The caller has checked that rowsObserver is set, as Broadcast does. A null row stands for the
// top of the tree, because the root is not a row clients can see.
void TreeControlBase::TellRowsObserver(TreeChangeMessage::Kind kind, HierarchyEntryBase* entry) {
    const Row* under = entry != root.get() ? entry : nullptr;
    switch (kind) {
        case TreeChangeMessage::Kind::kChildren:
        case TreeChangeMessage::Kind::kRoot:
            rowsObserver->RowsChanged(kind == TreeChangeMessage::Kind::kRoot ? nullptr : under);
            break;
        // The change in rows is told before the expansion. For the root only the first applies,
        // since there is no row whose expansion could be reported.
        case TreeChangeMessage::Kind::kExpansion:
            rowsObserver->RowsChanged(under);
            if (under != nullptr) {
                rowsObserver->RowExpansionChanged(*under);
            }
            break;
        case TreeChangeMessage::Kind::kSelection:
            rowsObserver->RowSelectionChanged();
            break;
        case TreeChangeMessage::Kind::kFocus:
            rowsObserver->RowFocusChanged(entry);
            break;
        case TreeChangeMessage::Kind::kLayout:
            break;
    }
}

std::size_t TreeControlBase::CountRows() const {
    return GetGeometry().RowCount();
}

TreeControlBase::Row* TreeControlBase::GetRowAt(std::size_t index) const {
    return GetGeometry().EntryAtRow(index);
}

// Empty both for an entry of another tree and for one hidden under a collapsed parent, which lets
// the action methods use it to test whether a row can be acted on.
std::optional<std::size_t> TreeControlBase::FindRow(const Row& row) const {
    const HierarchyEntryBase& entry = EntryOfRow(row);
    return ContainsEntry(&entry) ? GetGeometry().RowOfEntry(&entry) : std::nullopt;
}

std::u16string TreeControlBase::GetRowName(const Row& row) const {
    std::u16string name;
    EntryOfRow(row).GetNodeText(0, name);
    return name;
}

std::size_t TreeControlBase::GetRowLevel(const Row& row) const {
    return GetGeometry().Depth(&EntryOfRow(row));
}

// A top-level row has no parent row, so the root is turned into null here.
TreeControlBase::Row* TreeControlBase::GetRowParent(const Row& row) const {
    HierarchyEntryBase* parent = EntryOfRow(row).GetParent();
    return parent != root.get() ? parent : nullptr;
}

RowStates TreeControlBase::GetRowStates(const Row& row) const {
    using namespace moxui::accessibility;
    HierarchyEntryBase& entry = EntryOfRow(row);
    RowStates states = 0;
    if (entry.GetDataAsSelNode() != nullptr) {
        states |= kRowSelectable;
    }
    if (IsEntrySelected(&entry)) {
        states |= kRowSelected;
    }
    // CanExpandNode holds only while the entry is collapsed and CanCollapseNode only while it is
    // expanded, so both are asked to learn whether it can change at all.
    if (CanExpandNode(&entry) || CanCollapseNode(&entry)) {
        states |= kRowExpandable;
    }
    if (entry.IsExpanded() && CanCollapseNode(&entry)) {
        states |= kRowExpanded;
    }
    if (focus == &entry) {
        states |= kRowFocused;
    }
    if (enabled) {
        states |= kRowEnabled;
    }
    // In view means overlapping, not touching. With a view port from 100 to 300, a row from 80 to
    // 100 is out and one from 81 to 101 is in. The height test rules out hidden entries, whose
    // rectangle is empty.
    const moxcore::geom::RectF rect = GetRowRect(row);
    const moxcore::geom::RectF port = GetViewPort();
    if (rect.height > 0 && rect.top < port.top + port.height && rect.top + rect.height > port.top) {
        states |= kRowInView;
    }
    return states;
}

moxcore::geom::RectF TreeControlBase::GetRowRect(const Row& row) const {
    return GetGeometry().RowRect(&EntryOfRow(row));
}

// These strings are the ones DoRowAction compares against, so the two must change together.
std::vector<std::string> TreeControlBase::GetRowActions(const Row& row) const {
    HierarchyEntryBase& entry = EntryOfRow(row);
    std::vector<std::string> actions;
    if (CanExpandNode(&entry)) {
        actions.emplace_back("expand");
    }
    if (CanCollapseNode(&entry)) {
        actions.emplace_back("collapse");
    }
    actions.emplace_back("activate");
    return actions;
}

// Conditions are tested again here, since the row may have changed after its actions were listed.
// False means that nothing was done: the control is disabled, the row isn't shown, or the action
// is unknown or doesn't apply now.
bool TreeControlBase::DoRowAction(Row& row, const std::string& action) {
    HierarchyEntryBase& entry = EntryOfRow(row);
    if (!enabled || !FindRow(row)) {
        return false;
    }
    if (action == "expand" && CanExpandNode(&entry)) {
        ExpandNode(&entry);
        return true;
    }
    if (action == "collapse" && CanCollapseNode(&entry)) {
        CollapseNode(&entry);
        return true;
    }
    if (action == "activate") {
        ActivateRow(entry);
        return true;
    }
    return false;
}

// A click on the row, then a double-click on it, away from its twisty.
void TreeControlBase::ActivateRow(HierarchyEntryBase& entry) {
    // An already selected row is left as it is, because a plain click would reduce a selection of
    // several rows to this one.
    if (!IsEntrySelected(&entry)) {
        ClickSelect(&entry, moxui::ui::Modifiers());
    }
    // HandleDoubleClick finds the entry again from the point alone. The vertical middle of the row
    // keeps that lookup away from the neighbouring rows.
    const moxcore::geom::RectF rect = GetGeometry().RowRect(&entry);
    moxui::ui::MouseEvent event;
    event.where = {rect.left + rect.width * 0.5f, rect.top + rect.height * 0.5f};
    event.clickCount = 2;
    HandleDoubleClick(event);
}

std::vector<TreeControlBase::Row*> TreeControlBase::GetSelectedRows() const {
    const std::vector<HierarchyEntryBase*> entries = SelectedEntries();
    // Built from a range so that each entry pointer is converted to its Row base.
    return {entries.begin(), entries.end()};
}

// Leaves the same state as a click would: selection, anchor and focus all on this row. The result
// is read back from the selection instead of being assumed.
bool TreeControlBase::SelectRow(Row& row, bool add) {
    HierarchyEntryBase& entry = EntryOfRow(row);
    if (!enabled || !FindRow(row) || entry.GetDataAsSelNode() == nullptr) {
        return false;
    }
    DoSelectEntry(&entry, add && !singleSelect);
    anchor = &entry;
    SetFocusItem(&entry, true);
    return IsEntrySelected(&entry);
}

// Doesn't ask for a shown row, so an entry that stayed selected inside a collapsed parent can
// still be deselected. The check for being selected comes first because the toggle would otherwise
// select it.
bool TreeControlBase::DeselectRow(Row& row) {
    HierarchyEntryBase& entry = EntryOfRow(row);
    if (!enabled || !IsEntrySelected(&entry)) {
        return false;
    }
    DoToggleEntrySelectionState(&entry);
    return !IsEntrySelected(&entry);
}

void TreeControlBase::DeselectAllRows() {
    if (enabled) {
        DoDeselectAll();
    }
}

}  // namespace vell::hierarchyview
