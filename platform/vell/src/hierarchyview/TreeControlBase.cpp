/*
 * Keeps a tree's selection, focus, anchor, hover and type-ahead, and turns mouse and key input
 * into changes of them, over the rows that HierarchyGeometry works out. Presses and keys first
 * apply any pending layout, then find an entry and pass through the shared steps that expand,
 * select and focus. Changes in the entries arrive through the observer methods, which first repair
 * focus and anchor, then mark the layout pending and broadcast. Selection changes come back from
 * the selection manager through the relay. A focus displaced by a structural change is only noted
 * in focusMoved, so that its message follows the structural one.
 */
#include "vell/hierarchyview/TreeControlBase.h"

#include <algorithm>
#include <cmath>

#include "moxui/render/Theme.h"
#include "moxui/utility/TextMatching.h"
#include "vell/hierarchyview/DynamicHierarchyEntry.h"
#include "vell/hierarchyview/TreePainter.h"
#include "vell/selection/Node.h"
#include "vell/trackview/TrackView.h"

namespace vell::hierarchyview {

namespace {

using moxui::ui::Key;
using moxui::ui::kModAlt;
using moxui::ui::kModControl;
using moxui::ui::kModShift;

// Gives null for a null node and for a node that is no entry; callers skip both.
HierarchyEntryBase* EntryOf(selection::Node* node) {
    return dynamic_cast<HierarchyEntryBase*>(node);
}

}  // namespace

// Asks the manager for each node's present state and marks the entries before anyone else is told,
// so the hook, the repaint and the listeners find entries that already agree with the selection.
void TreeControlBase::SelectionRelay::ListenToMessage(
    const selection::SelectionChangeMessage& message) {
    for (selection::Node* node : message.GetNodes()) {
        if (HierarchyEntryBase* entry = EntryOf(node)) {
            entry->Selected(tree.selectionManager.Selected(node));
        }
    }
    tree.SelectionChanged(message);
    if (trackview::TrackView* view = tree.GetTrackView()) {
        view->Invalidate();
    }
    tree.Broadcast(TreeChangeMessage::Kind::kSelection, nullptr);
}

TreeControlBase::TreeControlBase(trackview::TrackView* trackView) : Overlay(trackView) {
    selectionManager.GetSelectionChangeNotifier().AddListener(&relay);
}

// The rows observer is told first, while the rows still exist. The root then stops reporting here,
// as others may hold references that outlive the control. Focus and anchor are plain pointers into
// the tree, so they are cleared before the root is released.
TreeControlBase::~TreeControlBase() {
    if (rowsObserver != nullptr) {
        rowsObserver->RowsGone();
    }
    if (root) {
        root->SetObserver(nullptr);
    }
    focus = anchor = nullptr;
    root.reset();
}

// Returning true from an override stops HandleDoubleClick before its own expanding and collapsing.
bool TreeControlBase::DoDoubleClick(moxcore::utility::Flags<unsigned char>,
                                    const moxcore::geom::PointF&) {
    return false;
}

// Brings the content size up to date before the wheel is used, and leaves the scrolling itself to
// the caller.
bool TreeControlBase::DoMouseWheel(const moxui::ui::MouseEvent&) {
    ApplyPendingLayout();
    return false;
}

void TreeControlBase::DoViewPortResized(const moxcore::geom::RectF& newViewPort) {
    // Read by GetViewPort only while there is no track view.
    viewPort = newViewPort;
}

void TreeControlBase::DoUpdateLayout() {
    ApplyPendingLayout();
}

void TreeControlBase::SetState(bool isEnabled) {
    enabled = isEnabled;
}

void TreeControlBase::SelectionChanged(const selection::SelectionChangeMessage&) {}

// Null means the whole tree. Unlike ExpandNode this may also expand the root. A work list replaces
// recursion, and its counted pointers keep waiting entries alive even if expanding one changes the
// tree.
void TreeControlBase::ExpandAll(HierarchyEntryBase* entry) {
    HierarchyEntryBase* start = entry != nullptr ? entry : root.get();
    if (start == nullptr) {
        return;
    }
    const HierarchyEntryBase::Ptr keepRoot = root;
    std::vector<HierarchyEntryBase::Ptr> pending{HierarchyEntryBase::Ptr(start)};
    while (!pending.empty()) {
        HierarchyEntryBase::Ptr next = std::move(pending.back());
        pending.pop_back();
        if (!next->IsExpanded() && next->CanExpand()) {
            next->SetNodeState(kNodeExpanded);
        }
        // Tested again after the state change, so that children built by the expansion are
        // visited, as are those of entries that were open already.
        if (next->IsExpanded()) {
            pending.insert(pending.end(), next->GetChildren().begin(), next->GetChildren().end());
        }
    }
}

void TreeControlBase::ExpandNode(HierarchyEntryBase* entry) {
    if (!CanExpandNode(entry)) {
        return;
    }
    // Both stay alive for the call: BuildChildList may make the tree drop every entry.
    const HierarchyEntryBase::Ptr keepEntry(entry);
    const HierarchyEntryBase::Ptr keepRoot = root;
    entry->SetNodeState(kNodeExpanded);
}

// The root is refused because it has no row and no twisty. The entry is read before ContainsEntry
// is asked, so the pointer must be to a live entry; that last test only rules out entries from
// elsewhere.
bool TreeControlBase::CanExpandNode(const HierarchyEntryBase* entry) const {
    return entry != nullptr && entry != root.get() && !entry->IsExpanded() && entry->CanExpand() &&
           ContainsEntry(entry);
}

void TreeControlBase::CollapseNode(HierarchyEntryBase* entry) {
    if (!CanCollapseNode(entry)) {
        return;
    }
    entry->SetNodeState(kNodeCollapsed);
}

bool TreeControlBase::CanCollapseNode(const HierarchyEntryBase* entry) const {
    return entry != nullptr && entry != root.get() && entry->IsExpanded() && entry->CanCollapse() &&
           ContainsEntry(entry);
}

void TreeControlBase::DoBuildHierarchy() {}

std::size_t TreeControlBase::NumSelectedEntries() const {
    return selectionManager.NumSelected();
}

// An entry without a row, such as one under a collapsed parent, clears the focus instead of taking
// it. Selection and anchor are not touched; callers set those before coming here.
void TreeControlBase::SetFocusItem(HierarchyEntryBase* entry, bool makeVisible) {
    HierarchyEntryBase* const before = focus;
    focus = GetGeometry().RowOfEntry(entry).has_value() ? entry : nullptr;
    if (makeVisible && focus != nullptr && GetTrackView() != nullptr) {
        // The scroll range must already cover the row.
        ApplyPendingLayout();
        GetTrackView()->ScrollIntoView(GetGeometry().RowRect(focus));
    }
    if (GetTrackView() != nullptr) {
        GetTrackView()->Invalidate();
    }
    // Listeners hear of a change only: setting the focus it has already is none.
    if (focus != before || focusMoved) {
        // Also settles a move noted earlier by a removal or collapse. The flag is cleared before
        // the broadcast so that the same move isn't told twice.
        focusMoved = false;
        Broadcast(TreeChangeMessage::Kind::kFocus, focus);
    }
}

selection::Manager* TreeControlBase::GetSelectionManager() {
    return &selectionManager;
}

std::unique_ptr<HierarchyGeometry> TreeControlBase::CreateGeometry() const {
    return std::make_unique<HierarchyGeometry>(*this);
}

void TreeControlBase::DoDeselectAll() {
    selectionManager.DeselectAll();
}

// An entry without a selection node leaves the selection as it was. In single selection extend is
// ignored, so every caller replaces the selection instead of adding to it.
void TreeControlBase::DoSelectEntry(HierarchyEntryBase* entry, bool extend) {
    selection::Node* node = entry != nullptr ? entry->GetDataAsSelNode() : nullptr;
    if (node == nullptr) {
        return;
    }
    if (extend && !singleSelect) {
        selectionManager.Select(node);
    } else {
        selectionManager.SetSelection({node});
    }
}

void TreeControlBase::DoToggleEntrySelectionState(HierarchyEntryBase* entry) {
    selection::Node* node = entry != nullptr ? entry->GetDataAsSelNode() : nullptr;
    if (node == nullptr) {
        return;
    }
    if (selectionManager.Selected(node)) {
        selectionManager.Deselect(node);
    } else {
        // Asks to extend, but in single selection DoSelectEntry still replaces what was selected.
        DoSelectEntry(entry, true);
    }
}

HierarchyEntryBase::ImagePtr TreeControlBase::GetExpandedTwisty() const {
    return {};
}

HierarchyEntryBase::ImagePtr TreeControlBase::GetUnExpandedTwisty() const {
    return {};
}

// An empty ID turns type-ahead off: HandleTypeAhead then leaves characters unhandled.
std::string TreeControlBase::GetTypeAheadID() const {
    return "vell::hierarchyview::TreeControlBase";
}

// Answers the Return key; false reports the key as unhandled.
bool TreeControlBase::DoProcessOnOpenSelected() {
    return false;
}

bool TreeControlBase::DoMouseDown(const moxui::ui::MouseEvent& event) {
    ApplyPendingLayout();
    if (!enabled || event.button != moxui::ui::MouseButton::kLeft) {
        return false;
    }
    // A click ends the name being typed, so the next letter starts a new search.
    typeAhead.Reset();
    // The second press of a double-click never reaches the selection code; the first press has
    // already selected the row.
    if (event.clickCount >= 2) {
        return HandleDoubleClick(event);
    }
    const HierarchyGeometry& g = GetGeometry();
    const auto hit = g.FindEntry(event.where);
    if (hit == g.end()) {
        // With Shift or Control held, a press that misses the rows keeps the selection being put
        // together.
        if (!event.modifiers.Any(kModShift | kModControl)) {
            DoDeselectAll();
        }
        return true;
    }
    HierarchyEntryBase* entry = *hit;
    // A press in the twisty cell of an entry that can't toggle falls through and selects the row
    // like any other press.
    if (g.TwistyRect(entry).Contains(event.where) && ToggleExpansion(entry)) {
        return true;
    }
    ClickSelect(entry, event.modifiers);
    return true;
}

// The entry under the pointer is worked out before and after the point is stored, and only a
// change of entry repaints.
void TreeControlBase::DoMouseMoved(const moxui::ui::MouseEvent& event) {
    HierarchyEntryBase* before = GetHoverEntry();
    hoverPoint = event.where;
    if (GetHoverEntry() != before && GetTrackView() != nullptr) {
        GetTrackView()->Invalidate();
    }
}

void TreeControlBase::DoMouseLeft() {
    hoverPoint.reset();
    if (GetTrackView() != nullptr) {
        GetTrackView()->Invalidate();
    }
}

// Derived from the stored point on each call instead of being kept as a pointer. When rows shift
// under a resting pointer the hover follows, and a removed entry can't be left behind in it.
HierarchyEntryBase* TreeControlBase::GetHoverEntry() const {
    if (!hoverPoint || !enabled) {
        return nullptr;
    }
    const HierarchyGeometry& g = GetGeometry();
    const auto hit = g.FindEntry(*hoverPoint);
    return hit == g.end() ? nullptr : *hit;
}

bool TreeControlBase::DoKeyEvent(const moxui::ui::KeyEvent& event) {
    ApplyPendingLayout();
    if (!enabled || !handlesKeys) {
        return false;
    }
    // Whatever the key selects, its messages tell that a person walks with the keys.
    const bool wasFromKeyboard = selectionManager.ChangesFromKeyboard();
    selectionManager.SetChangesFromKeyboard(true);
    const bool handled = HandleKey(event);
    // Puts back the earlier value, not false, so that a key handled inside another keyboard change
    // doesn't end that one's marking.
    selectionManager.SetChangesFromKeyboard(wasFromKeyboard);
    return handled;
}

bool TreeControlBase::HandleKey(const moxui::ui::KeyEvent& event) {
    // Comes before type-ahead, which turns down characters typed with Control.
    if (IsSelectAllKey(event)) {
        return SelectAllShown();
    }
    if (event.key == Key::kCharacter) {
        return HandleTypeAhead(event);
    }
    if (event.key == Key::kSpace && !event.modifiers.Any(kModControl | kModAlt) &&
        typeAhead.IsExtending(TypeAheadNow())) {
        // Part of a name being typed ("Shot 42"): the space comes on as text, right after.
        return true;
    }
    // Any other key ends the name being typed. Characters and a space within a name return above
    // this line, so the buffer outlives them.
    typeAhead.Reset();
    // Signed, because the steps below may be negative.
    const auto rows = static_cast<std::ptrdiff_t>(GetGeometry().RowCount());
    const auto page = static_cast<std::ptrdiff_t>(PageRows());
    switch (event.key) {
        case Key::kUp:
            MoveFocusTo(RowRelativeToFocus(-1), event.modifiers);
            return true;
        case Key::kDown:
            MoveFocusTo(RowRelativeToFocus(1), event.modifiers);
            return true;
        case Key::kPageUp:
            MoveFocusTo(RowRelativeToFocus(-page), event.modifiers);
            return true;
        case Key::kPageDown:
            MoveFocusTo(RowRelativeToFocus(page), event.modifiers);
            return true;
        case Key::kHome:
            MoveFocusTo(GetGeometry().EntryAtRow(0), event.modifiers);
            return true;
        case Key::kEnd:
            MoveFocusTo(rows > 0 ? GetGeometry().EntryAtRow(rows - 1) : nullptr, event.modifiers);
            return true;
        case Key::kLeft:
            return HandleLeft();
        case Key::kRight:
            return HandleRight();
        case Key::kSpace:
            if (focus != nullptr) {
                DoToggleEntrySelectionState(focus);
                // The next Shift range starts from the row toggled last.
                anchor = focus;
            }
            return focus != nullptr;
        case Key::kReturn:
            return DoProcessOnOpenSelected();
        default:
            return false;
    }
}

// An expanded root has its children fetched here; a collapsed one is left alone. The extra
// reference keeps the root alive should fetching replace it.
void TreeControlBase::BuildHierarchy() {
    DoBuildHierarchy();
    if (auto* dynamicRoot = dynamic_cast<DynamicHierarchyEntry*>(root.get())) {
        if (dynamicRoot->IsExpanded()) {
            const HierarchyEntryBase::Ptr keepRoot = root;
            dynamicRoot->FetchChildren();
        }
    }
}

void TreeControlBase::DoDraw(moxui::render::Canvas& canvas, bool viewHasFocus) const {
    TreePainter(*this).Paint(canvas, viewHasFocus);
}

// Made on first use and then kept. It reads the tree afresh for its lookups, so changed entries
// don't call for a new one.
const HierarchyGeometry& TreeControlBase::GetGeometry() const {
    if (!geometry) {
        geometry = CreateGeometry();
    }
    return *geometry;
}

void TreeControlBase::SetColumnWidths(std::vector<float> widths) {
    columnWidths = std::move(widths);
    if (trackview::TrackView* track = GetTrackView()) {
        track->Invalidate();
    }
}

float TreeControlBase::GetSharedRowWidth() const {
    // The rows' columns end before the scroll bar's room, as the painter draws them.
    return GetViewPort().width - (moxui::render::theme::kScrollBarWidth + 4.0f);
}

// Drops columns from the right until the name has kMinNameWidth. In a row 300 wide with columns
// 80, 60 and 70, 90 is left; if the minimum were 120, the last column goes, 160 is left and the
// result is 80, 60, 0. Dropped columns stay in the list as 0, so indexes keep their meaning.
std::vector<float> TreeControlBase::GetShownColumnWidths() const {
    const float rowWidth = GetSharedRowWidth();
    std::vector<float> shown = columnWidths;
    float used = 0.0f;
    for (float& width : shown) {
        width = std::max(0.0f, width);
        used += width;
    }
    for (auto column = shown.rbegin(); column != shown.rend() && rowWidth - used < kMinNameWidth;
         ++column) {
        used -= *column;
        *column = 0.0f;
    }
    return shown;
}

bool TreeControlBase::IsEntrySelected(HierarchyEntryBase* entry) const {
    return entry != nullptr && selectionManager.Selected(entry->GetDataAsSelNode());
}

std::vector<HierarchyEntryBase*> TreeControlBase::SelectedEntries() const {
    std::vector<HierarchyEntryBase*> entries;
    for (selection::Node* node : selectionManager.SelectedSelectables()) {
        if (HierarchyEntryBase* entry = EntryOf(node)) {
            entries.push_back(entry);
        }
    }
    return entries;
}

moxcore::geom::RectF TreeControlBase::GetViewPort() const {
    return GetTrackView() != nullptr ? GetTrackView()->GetViewPort() : viewPort;
}

// The root counts as contained although it has no row, so this alone doesn't mean that an entry is
// shown.
bool TreeControlBase::ContainsEntry(const HierarchyEntryBase* entry) const {
    return entry != nullptr && root && (entry == root.get() || entry->IsDescendantOf(root.get()));
}

void TreeControlBase::SetRootEntry(HierarchyEntryBase::Ptr newRoot) {
    if (newRoot == root) {
        return;
    }
    // Holds the old tree until the method ends. ForgetRemoved still has to compare the selection,
    // focus and anchor with its entries, and the member is overwritten below.
    const HierarchyEntryBase::Ptr oldRoot = root;
    if (oldRoot) {
        ForgetRemoved(*oldRoot, true);
        oldRoot->SetObserver(nullptr);
    }
    root = std::move(newRoot);
    if (root) {
        root->SetObserver(this);
    }
    SetLayoutPending();
    Broadcast(TreeChangeMessage::Kind::kRoot, root.get());
    BroadcastFocusIfMoved();
}

// Has to run before the entries are unlinked, because ForgetRemoved recognises them by their
// parents. A null child means that all children go while the parent itself stays.
void TreeControlBase::EntryChildrenRemoving(HierarchyEntryBase& parent, HierarchyEntryBase* child) {
    if (child != nullptr) {
        ForgetRemoved(*child, true);
    } else {
        ForgetRemoved(parent, false);
    }
}

void TreeControlBase::EntryChildrenChanged(HierarchyEntryBase& parent) {
    SetLayoutPending();
    Broadcast(TreeChangeMessage::Kind::kChildren, &parent);
    BroadcastFocusIfMoved();
}

// Focus and anchor leave the hidden rows before anything is broadcast, so a listener to the
// expansion message already finds the focus on a row or null. The focus message comes last.
void TreeControlBase::EntryExpansionChanged(HierarchyEntryBase& entry) {
    if (!entry.IsExpanded()) {
        MoveOutOfCollapsed(entry);
    }
    SetLayoutPending();
    Broadcast(TreeChangeMessage::Kind::kExpansion, &entry);
    BroadcastFocusIfMoved();
}

// Several changes in a row lead to one layout request: the flag stays set until ResizeHierarchy
// clears it. Without a track view the flag still waits for the next ApplyPendingLayout.
void TreeControlBase::SetLayoutPending() {
    if (layoutPending) {
        return;
    }
    layoutPending = true;
    if (trackview::TrackView* view = GetTrackView()) {
        view->RequestLayout();
        view->Invalidate();
    }
}

void TreeControlBase::ApplyPendingLayout() {
    if (layoutPending) {
        ResizeHierarchy();
    }
}

// The flag is cleared first, so a change made by a listener to the layout message can ask for
// another pass. The height is rows times row height: 50 rows of 20 give 1000.
void TreeControlBase::ResizeHierarchy() {
    layoutPending = false;
    const HierarchyGeometry& g = GetGeometry();
    if (trackview::TrackView* view = GetTrackView()) {
        view->SetContentSize({0.0f, static_cast<float>(g.RowCount()) * g.GetRowHeight()});
        view->SetLineStep(g.GetRowHeight());  // a wheel line is a row
        view->Invalidate();
    }
    Broadcast(TreeChangeMessage::Kind::kLayout, nullptr);
}

// Listeners hear of a change before the rows observer does. Every kind of change passes through
// here, which keeps the two in step.
void TreeControlBase::Broadcast(TreeChangeMessage::Kind kind, HierarchyEntryBase* entry) {
    changeNotifier.BroadcastMessage(TreeChangeMessage(kind, entry));
    if (rowsObserver != nullptr) {
        TellRowsObserver(kind, entry);
    }
}

void TreeControlBase::BroadcastFocusIfMoved() {
    if (focusMoved) {
        focusMoved = false;
        Broadcast(TreeChangeMessage::Kind::kFocus, focus);
    }
}

// Only focus and anchor move up to the collapsed entry; selected entries inside it stay selected.
// The anchor moves without a message, while the focus is noted for BroadcastFocusIfMoved.
void TreeControlBase::MoveOutOfCollapsed(HierarchyEntryBase& collapsed) {
    // The root is no row: what it hid has nowhere to go.
    HierarchyEntryBase* refuge = &collapsed != root.get() ? &collapsed : nullptr;
    if (focus != nullptr && focus->IsDescendantOf(&collapsed)) {
        focus = refuge;
        focusMoved = true;
    }
    if (anchor != nullptr && anchor->IsDescendantOf(&collapsed)) {
        anchor = refuge;
    }
}

bool TreeControlBase::HandleDoubleClick(const moxui::ui::MouseEvent& event) {
    if (DoDoubleClick(event.modifiers, event.where)) {
        return true;
    }
    const HierarchyGeometry& g = GetGeometry();
    const auto hit = g.FindEntry(event.where);
    // A double-click on the twisty does nothing more, because its first press has already toggled
    // the entry; a second toggle would undo that.
    if (!expandsOnDoubleClick || hit == g.end() || g.TwistyRect(*hit).Contains(event.where)) {
        return false;
    }
    return ToggleExpansion(*hit);
}

// The two tests exclude each other through IsExpanded, so one call makes one change. False, as for
// an entry without children to show, lets DoMouseDown select instead.
bool TreeControlBase::ToggleExpansion(HierarchyEntryBase* entry) {
    if (CanCollapseNode(entry)) {
        CollapseNode(entry);
        return true;
    }
    if (CanExpandNode(entry)) {
        ExpandNode(entry);
        return true;
    }
    return false;
}

// A range leaves the anchor in place, so later Shift clicks start from the same row: click row 3,
// Shift-click 7 for rows 3 to 7, then Shift-click 1 for rows 1 to 3. With Control as well, the
// range is added. Without an anchor, Shift has no effect.
void TreeControlBase::ClickSelect(HierarchyEntryBase* entry, moxui::ui::Modifiers modifiers) {
    const bool shift = modifiers.Has(kModShift) && !singleSelect;
    const bool ctrl = modifiers.Has(kModControl);
    if (shift && anchor != nullptr) {
        SelectRange(anchor, entry, ctrl);
    } else if (ctrl) {
        DoToggleEntrySelectionState(entry);
        anchor = entry;
    } else {
        DoSelectEntry(entry, false);
        anchor = entry;
    }
    SetFocusItem(entry, true);
}

// Works in both directions and includes both ends: from row 5 to row 2, it starts at row 2 and
// count is 4. If either end is hidden there is no range, and only the target is selected. The
// nodes are handed over in one call, not row by row.
void TreeControlBase::SelectRange(HierarchyEntryBase* from, HierarchyEntryBase* to, bool add) {
    const HierarchyGeometry& g = GetGeometry();
    const auto fromRow = g.RowOfEntry(from);
    const auto toRow = g.RowOfEntry(to);
    if (!fromRow || !toRow) {
        DoSelectEntry(to, add);
        return;
    }
    HierarchyEntryBase* first = *fromRow <= *toRow ? from : to;
    const std::size_t count = (*fromRow <= *toRow ? *toRow - *fromRow : *fromRow - *toRow) + 1;
    std::vector<selection::Node*> nodes;
    nodes.reserve(count);
    auto it = g.Find(first);
    for (std::size_t i = 0; i < count && it != g.end(); ++i, ++it) {
        // A row without a node is passed over but still uses up one step of the count.
        if (selection::Node* node = (*it)->GetDataAsSelNode()) {
            nodes.push_back(node);
        }
    }
    if (add) {
        selectionManager.AddToSelection(nodes);
    } else {
        selectionManager.SetSelection(nodes);
    }
}

// Control without Shift moves the focus alone and leaves selection and anchor, except in single
// selection, where the selection follows the focus. A null target, as from an empty tree, changes
// nothing.
void TreeControlBase::MoveFocusTo(HierarchyEntryBase* target, moxui::ui::Modifiers modifiers) {
    if (target == nullptr) {
        return;
    }
    const bool shift = modifiers.Has(kModShift) && !singleSelect;
    if (shift && anchor != nullptr) {
        SelectRange(anchor, target, modifiers.Has(kModControl));
    } else if (!modifiers.Has(kModControl) || singleSelect) {
        DoSelectEntry(target, false);
        anchor = target;
    }
    SetFocusItem(target, true);
}

// Without a shown focus, moving up starts at the last row and moving down at the first. Otherwise
// the step is clamped: with 10 rows, focus on row 7 and a step of 5, 12 becomes row 9.
HierarchyEntryBase* TreeControlBase::RowRelativeToFocus(std::ptrdiff_t delta) const {
    const HierarchyGeometry& g = GetGeometry();
    const auto rows = static_cast<std::ptrdiff_t>(g.RowCount());
    if (rows == 0) {
        return nullptr;
    }
    const auto current = g.RowOfEntry(focus);
    if (!current) {
        return g.EntryAtRow(delta < 0 ? static_cast<std::size_t>(rows - 1) : 0);
    }
    const std::ptrdiff_t target =
        std::clamp(static_cast<std::ptrdiff_t>(*current) + delta, std::ptrdiff_t{0}, rows - 1);
    return g.EntryAtRow(static_cast<std::size_t>(target));
}

TypeAheadBuffer::Clock::time_point TreeControlBase::TypeAheadNow() const {
    return typeAheadClock ? typeAheadClock() : TypeAheadBuffer::Clock::now();
}

// Takes printable characters only. Once a character has joined the prefix it counts as handled,
// even if no row matches.
bool TreeControlBase::HandleTypeAhead(const moxui::ui::KeyEvent& event) {
    if (event.modifiers.Any(kModControl | kModAlt) || event.character < u' ' ||
        GetTypeAheadID().empty()) {
        return false;
    }
    const auto now = TypeAheadNow();
    if (event.character == u' ' && !typeAhead.IsExtending(now)) {
        return true;  // a space that starts nothing was the Space key's, which toggled the row
    }
    const std::u16string& prefix = typeAhead.Add(event.character, now);
    const HierarchyGeometry& g = GetGeometry();
    const bool focusShown = g.RowOfEntry(focus).has_value();
    HierarchyEntryBase* afterFocus = focusShown ? g.NextShown(focus) : nullptr;
    HierarchyEntryBase* target = nullptr;
    // One letter typed repeatedly searches for that letter alone, starting after the focus, so
    // each press steps to the next row that begins with it.
    if (typeAhead.IsRepeatedLetter()) {
        target = FindRowByPrefix(prefix.substr(0, 1), afterFocus);
    } else {
        // A longer prefix may still fit the row the shorter one reached.
        target = FindRowByPrefix(prefix, prefix.size() > 1 && focusShown ? focus : afterFocus);
    }
    if (target != nullptr) {
        MoveFocusTo(target, {});
    }
    return true;
}

// Tries the shown rows from start onwards, wraps to the first after the last, and gives up on
// returning to start. That end test needs start to be a shown row; null begins at the top. Prefix
// and names are folded alike, so both sides are compared in the same form.
HierarchyEntryBase* TreeControlBase::FindRowByPrefix(const std::u16string& prefix,
                                                     HierarchyEntryBase* start) const {
    const HierarchyGeometry& g = GetGeometry();
    HierarchyEntryBase* first = g.EntryAtRow(0);
    if (first == nullptr) {
        return nullptr;
    }
    const std::uint32_t column = 0;
    const std::u16string folded = moxui::utility::FoldForMatching(prefix);
    std::u16string name;
    HierarchyEntryBase* entry = start != nullptr ? start : first;
    const HierarchyEntryBase* stop = entry;
    do {
        name.clear();
        entry->GetNodeText(column, name);
        if (moxui::utility::FoldForMatching(name).starts_with(folded)) {
            return entry;
        }
        entry = g.NextShown(entry);
        if (entry == nullptr) {
            entry = first;
        }
    } while (entry != stop);
    return nullptr;
}

// Both cases are accepted because Caps Lock yields a capital without Shift, and Shift itself is
// ruled out.
bool TreeControlBase::IsSelectAllKey(const moxui::ui::KeyEvent& event) {
    return event.key == Key::kCharacter && event.modifiers.Has(kModControl) &&
           !event.modifiers.Any(kModAlt | kModShift) &&
           (event.character == u'a' || event.character == u'A');
}

// Replaces the selection, so entries selected inside collapsed parents drop out. Focus and anchor
// stay where they are.
bool TreeControlBase::SelectAllShown() {
    if (singleSelect) {
        return false;  // one entry at a time: there is no "all" to select
    }
    std::vector<selection::Node*> nodes;
    for (HierarchyEntryBase* entry : GetGeometry()) {
        selection::Node* node = entry->GetDataAsSelNode();
        if (node != nullptr && IsSelectedByAll(*entry)) {
            nodes.push_back(node);
        }
    }
    selectionManager.SetSelection(nodes);
    return true;
}

// An override can leave entries out of select-all; they can still be selected singly.
bool TreeControlBase::IsSelectedByAll(const HierarchyEntryBase& /*entry*/) const {
    return true;
}

// The first press closes an open entry, the next goes to its parent. A closed top-level row has
// neither, and the key is reported as unhandled.
bool TreeControlBase::HandleLeft() {
    if (focus == nullptr) {
        return false;
    }
    if (CanCollapseNode(focus)) {
        CollapseNode(focus);
        return true;
    }
    HierarchyEntryBase* parent = focus->GetParent();
    if (parent != nullptr && parent != root.get()) {
        MoveFocusTo(parent, {});
        return true;
    }
    return false;
}

// The first press opens the entry, the next steps to its first child.
bool TreeControlBase::HandleRight() {
    if (focus == nullptr) {
        return false;
    }
    if (CanExpandNode(focus)) {
        ExpandNode(focus);
        return true;
    }
    if (focus->IsExpanded() && focus->HasChildren()) {
        MoveFocusTo(focus->GetChildren().front().get(), {});
        return true;
    }
    return false;
}

// One row less than fits, so a row of the old page stays in sight: a height of 210 with rows of 20
// holds 10 whole rows and moves by 9. The result is at least 1, so the page keys still move in a
// very low view.
std::size_t TreeControlBase::PageRows() const {
    const float rows = std::floor(GetViewPort().height / GetGeometry().GetRowHeight());
    return rows > 2.0f ? static_cast<std::size_t>(rows) - 1 : 1;
}

void TreeControlBase::ForgetRemoved(const HierarchyEntryBase& scope, bool scopeIncluded) {
    const auto inScope = [&](const HierarchyEntryBase* entry) {
        return entry != nullptr &&
               ((scopeIncluded && entry == &scope) || entry->IsDescendantOf(&scope));
    };
    // Gathered first and removed in one call, because removing changes the very selection this
    // loop reads.
    std::vector<selection::Node*> leaving;
    for (selection::Node* node : selectionManager.SelectedSelectables()) {
        if (inScope(EntryOf(node))) {
            leaving.push_back(node);
        }
    }
    if (inScope(focus)) {
        focus = nullptr;
        focusMoved = true;
    }
    if (inScope(anchor)) {
        anchor = nullptr;
    }
    // Comes last because it can set off the relay and its listeners, who must no longer find focus
    // or anchor on a leaving entry.
    selectionManager.RemoveFromSelection(leaving);
}

}  // namespace vell::hierarchyview
