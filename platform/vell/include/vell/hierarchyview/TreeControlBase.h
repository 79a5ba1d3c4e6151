#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "moxcore/geom/Rect.h"
#include "moxcore/utility/Flags.h"
#include "moxui/accessibility/AccessibleRows.h"
#include "moxui/ui/Event.h"
#include "vell/hierarchyview/HierarchyEntryBase.h"
#include "vell/hierarchyview/HierarchyGeometry.h"
#include "vell/hierarchyview/HierarchyObserver.h"
#include "vell/hierarchyview/TreeChangeMessage.h"
#include "vell/hierarchyview/TypeAheadBuffer.h"
#include "vell/messaging/Broadcaster.h"
#include "vell/messaging/Listener.h"
#include "vell/selection/Manager.h"
#include "vell/trackview/Overlay.h"

// Instantiated once, in the library (see SelectionInstances.cpp).
extern template class vell::messaging::Broadcaster<const vell::hierarchyview::TreeChangeMessage&>;
extern template class vell::messaging::Listener<const vell::hierarchyview::TreeChangeMessage&>;

namespace vell::hierarchyview {

using TreeChangeNotifier = messaging::Broadcaster<const TreeChangeMessage&>;

// A tree of hierarchy entries shown as rows in a track view, with its own selection.
//
// The root entry (set by DoBuildHierarchy through SetRootEntry) is not a row; its children are
// the top rows. Children are fetched lazily: an entry's BuildChildList runs when it is first
// expanded, never before (see DynamicHierarchyEntry).
//
// Mouse (points in track coordinates):
// - a click on a row selects that entry alone; on the twisty it expands or collapses instead;
//   on empty space it clears the selection (unless Shift or Ctrl is held);
// - Shift-click selects the rows from the anchor (the last plainly or Ctrl-clicked entry) to
//   the clicked one; Ctrl-Shift adds them to the selection;
// - Ctrl-click toggles the entry's selection;
// - a double-click goes to DoDoubleClick; when that declines, a double-click on a row that can
//   expand or collapse toggles it.
// Keys: Up/Down move to the previous/next row, Home/End to the first/last, PageUp/PageDown by
// a page of the view port; with Shift the selection extends from the anchor, with Ctrl only
// the focus moves. Left collapses an expanded entry or moves to the parent; Right expands a
// collapsed entry or moves to its first child; Space toggles the focused entry; Return goes to
// DoProcessOnOpenSelected. Ctrl+A selects every shown row that IsSelectedByAll picks, and
// nothing else (multi-select only; a single-select tree leaves the key to its window). A
// selection changed by a key says so in its message (IsFromKeyboard). Typed characters
// (KeyEvent::kCharacter without Ctrl or Alt) jump to the next row, after the focus and wrapping
// round, whose text (column 0) starts with the characters typed so far, ignoring case and accents;
// the same letter typed again cycles through the rows that start with it (see TypeAheadBuffer). A
// prefix that matches nothing moves nothing. A space typed while a prefix is being typed extends it
// (names have spaces): the Space key is then taken without toggling, and its text character extends
// the prefix; a space that starts nothing toggles as above and its text character is ignored.
// Type-ahead is on while GetTypeAheadID is not empty. In single-select mode Shift acts like a plain
// move and Ctrl-click selects the entry alone (or deselects it when it was selected).
//
// Selection is held by the tree's own Manager (GetSelectionManager), in the order of
// selection; only entries whose GetDataAsSelNode is not null can be selected. Entries removed
// from the tree (RemoveChild, RemoveAllChildren, a new root) leave the selection with one
// selection message, and focus and anchor never point at a removed entry.
//
// Collapsing keeps the selection of hidden descendants; the focus and the anchor move to the
// collapsed entry when they were inside, so both always name a shown row (or nothing).
//
// Layout: the tree keeps its own layout current. Every change of its rows (entries added,
// removed, expanded or collapsed, by the tree or by the entries themselves, and a new root)
// marks the layout pending and asks the track view for a layout pass; the content size is
// applied once, before the track is next painted or given an event (DoUpdateLayout), and
// before the tree itself scrolls a row into view or handles a mouse or key event. Row lookups
// (GetGeometry) are always current; only the content size waits.
//
// Changes: after each change it has taken in, the tree broadcasts a TreeChangeMessage
// (GetTreeChangeNotifier), so a listener can follow the tree without being an entry.
//
// Assistive clients read the shown rows through AccessibleRows: a row is an entry, named by
// its text (column 0); "activate" is a click on the row and a double-click, as a person would
// do it. Selecting a row through it moves the focus and the anchor there, as a click does.
class TreeControlBase : public trackview::Overlay,
                        public moxui::accessibility::AccessibleRows,
                        private HierarchyObserver {
public:
    using Color = std::uint32_t;  // 0xAARRGGBB

    explicit TreeControlBase(trackview::TrackView* trackView);
    ~TreeControlBase() override;

    // A double-click at `point` (track coordinates); true when handled. The base handles
    // nothing and returns false.
    virtual bool DoDoubleClick(moxcore::utility::Flags<unsigned char> modifiers,
                               const moxcore::geom::PointF& point);
    bool DoKeyEvent(const moxui::ui::KeyEvent& event) override;
    // Applies the pending layout first, then declines: the wheel scrolls the enclosing view.
    bool DoMouseWheel(const moxui::ui::MouseEvent& event) override;
    void DoViewPortResized(const moxcore::geom::RectF& viewPort) override;
    // Applies the pending layout, if any.
    void DoUpdateLayout() override;
    // Enables or disables the whole control; a disabled control ignores mouse and keys.
    virtual void SetState(bool enabled);
    // Told after each change of the tree's selection, with the manager's message.
    virtual void SelectionChanged(const selection::SelectionChangeMessage& message);
    // Expands `entry` (the root when null) and every descendant, fetching each; for finite
    // hierarchies.
    virtual void ExpandAll(HierarchyEntryBase* entry);
    virtual void ExpandNode(HierarchyEntryBase* entry);
    virtual bool CanExpandNode(const HierarchyEntryBase* entry) const;
    virtual void CollapseNode(HierarchyEntryBase* entry);
    virtual bool CanCollapseNode(const HierarchyEntryBase* entry) const;

protected:
    // Makes the hierarchy: sets the root entry (SetRootEntry). Called by BuildHierarchy.
    virtual void DoBuildHierarchy();

public:
    virtual std::size_t NumSelectedEntries() const;
    // The entry with the keyboard focus; null, or an entry that is not a shown row, clears it.
    // With `makeVisible` the view scrolls to show the entry's row.
    virtual void SetFocusItem(HierarchyEntryBase* entry, bool makeVisible);
    virtual selection::Manager* GetSelectionManager();
    const selection::Manager* GetSelectionManager() const { return &selectionManager; }
    // The geometry GetGeometry returns; the base lays rows out 18 high, indented by 16.
    virtual std::unique_ptr<HierarchyGeometry> CreateGeometry() const;
    virtual void DoDeselectAll();
    // Selects `entry`: alone, or added to the selection with `extend` (multi-select only).
    virtual void DoSelectEntry(HierarchyEntryBase* entry, bool extend);
    virtual void DoToggleEntrySelectionState(HierarchyEntryBase* entry);
    // Images for the twisty; null lets the renderer draw its own triangle.
    virtual HierarchyEntryBase::ImagePtr GetExpandedTwisty() const;
    virtual HierarchyEntryBase::ImagePtr GetUnExpandedTwisty() const;
    // Type-ahead search is keyed by this id; empty turns it off. The base gives its class name.
    virtual std::string GetTypeAheadID() const;
    // Return on the selection; false: nothing to open.
    virtual bool DoProcessOnOpenSelected();
    // Whether Ctrl+A selects `entry` when it shows; the base selects every selectable row.
    virtual bool IsSelectedByAll(const HierarchyEntryBase& entry) const;

    bool DoMouseDown(const moxui::ui::MouseEvent& event) override;
    // The row under the pointer gets a hover look (GetHoverEntry).
    void DoMouseMoved(const moxui::ui::MouseEvent& event) override;
    void DoMouseLeft() override;
    // The shown row under the pointer, or null. Found from the pointer's last point at each
    // call, so it never names an entry that has gone.
    HierarchyEntryBase* GetHoverEntry() const;
    // Paints the rows that show in the canvas's clip (see TreePainter).
    void DoDraw(moxui::render::Canvas& canvas, bool viewHasFocus) const override;

    // Runs DoBuildHierarchy and fetches the new root's children when it is expanded.
    void BuildHierarchy();
    void SetIsSingleSelect(bool single) { singleSelect = single; }
    // Where type-ahead reads the time of each letter; empty uses the steady clock.
    using TypeAheadClock = std::function<TypeAheadBuffer::Clock::time_point()>;
    void SetTypeAheadClock(TypeAheadClock clock) { typeAheadClock = std::move(clock); }
    bool IsSingleSelect() const { return singleSelect; }
    const HierarchyGeometry& GetGeometry() const;
    const HierarchyEntryBase::Ptr& GetRootEntry() const { return root; }
    HierarchyEntryBase* GetFocusItem() const { return focus; }
    HierarchyEntryBase* GetAnchorItem() const { return anchor; }
    // Whether the entry is selected in the tree's manager.
    bool IsEntrySelected(HierarchyEntryBase* entry) const;
    // The selected entries in the manager's order.
    std::vector<HierarchyEntryBase*> SelectedEntries() const;
    // The visible part of the track (from the track view when installed).
    moxcore::geom::RectF GetViewPort() const;
    bool IsEnabled() const { return enabled; }
    // Columns after the name: their widths from the left, each showing GetNodeText of its
    // column (1, 2, ...) at the right of the rows, the name giving way to them. None: the name
    // alone, as every tree without columns.
    void SetColumnWidths(std::vector<float> widths);
    const std::vector<float>& GetColumnWidths() const { return columnWidths; }
    // The name keeps at least this much of a row (its indent included): a column that would
    // leave it less gives way, the last first, and shows again once the rows are wide enough.
    static constexpr float kMinNameWidth = 150.0f;
    // The columns' widths as the rows show them at the view port's width now: 0 for a column
    // that gives way. The painter and the columns' headers both go by it.
    std::vector<float> GetShownColumnWidths() const;
    // What the name and the columns share of a row: the view port's width less the scroll
    // bar's room.
    float GetSharedRowWidth() const;
    // Whether a change of the rows waits for its layout (the content size).
    bool IsLayoutPending() const { return layoutPending; }
    // Hears a TreeChangeMessage after each change the tree took in.
    TreeChangeNotifier& GetTreeChangeNotifier() { return changeNotifier; }
    // True when `entry` is in this tree (the root or under it).
    bool ContainsEntry(const HierarchyEntryBase* entry) const;

    // AccessibleRows: the shown rows, each an entry of this tree.
    std::size_t CountRows() const override;
    Row* GetRowAt(std::size_t index) const override;
    std::optional<std::size_t> FindRow(const Row& row) const override;
    std::u16string GetRowName(const Row& row) const override;
    std::size_t GetRowLevel(const Row& row) const override;
    Row* GetRowParent(const Row& row) const override;
    moxui::accessibility::RowStates GetRowStates(const Row& row) const override;
    moxcore::geom::RectF GetRowRect(const Row& row) const override;
    std::vector<std::string> GetRowActions(const Row& row) const override;
    bool DoRowAction(Row& row, const std::string& action) override;
    bool IsMultiSelect() const override { return !singleSelect; }
    std::vector<Row*> GetSelectedRows() const override;
    bool SelectRow(Row& row, bool add) override;
    bool DeselectRow(Row& row) override;
    void DeselectAllRows() override;
    Row* GetFocusRow() const override { return focus; }
    void SetRowsObserver(moxui::accessibility::RowsObserver* observer) override {
        rowsObserver = observer;
    }

protected:
    // Whether the control handles navigation keys (true by default).
    void SetHandlesKeys(bool on) { handlesKeys = on; }
    // Whether a double-click that DoDoubleClick declines toggles a container (true by
    // default).
    void SetExpandsOnDoubleClick(bool on) { expandsOnDoubleClick = on; }

    // Replaces the root. The old root's entries leave the selection (one message) and the
    // focus; the old root is released.
    void SetRootEntry(HierarchyEntryBase::Ptr newRoot);

private:
    // Hears the tree's own selection manager and hands each change on to the entries and to
    // SelectionChanged.
    class SelectionRelay : public messaging::Listener<const selection::SelectionChangeMessage&> {
    public:
        explicit SelectionRelay(TreeControlBase& relayedTree) : tree(relayedTree) {}
        void ListenToMessage(const selection::SelectionChangeMessage& message) override;

    private:
        TreeControlBase& tree;
    };

    void EntryChildrenRemoving(HierarchyEntryBase& parent, HierarchyEntryBase* child) override;
    void EntryChildrenChanged(HierarchyEntryBase& parent) override;
    void EntryExpansionChanged(HierarchyEntryBase& entry) override;

    // A change of the rows: the content size is applied later, once (see Layout above).
    void SetLayoutPending();
    void ApplyPendingLayout();
    // Brings the content size up to date with the row count and repaints.
    void ResizeHierarchy();
    void Broadcast(TreeChangeMessage::Kind kind, HierarchyEntryBase* entry);
    // After a change that moved the focus on its own (rows removed or hidden under it), the
    // focus message follows the change's own.
    void BroadcastFocusIfMoved();
    void TellRowsObserver(TreeChangeMessage::Kind kind, HierarchyEntryBase* entry);
    // The entry a row of this tree is (rows come from GetRowAt, so each is one of ours).
    static HierarchyEntryBase& EntryOfRow(const Row& row);
    void ActivateRow(HierarchyEntryBase& entry);
    // Focus and anchor leave the rows that `collapsed` now hides.
    void MoveOutOfCollapsed(HierarchyEntryBase& collapsed);

    bool HandleDoubleClick(const moxui::ui::MouseEvent& event);
    bool ToggleExpansion(HierarchyEntryBase* entry);
    void ClickSelect(HierarchyEntryBase* entry, moxui::ui::Modifiers modifiers);
    void SelectRange(HierarchyEntryBase* from, HierarchyEntryBase* to, bool add);
    void MoveFocusTo(HierarchyEntryBase* target, moxui::ui::Modifiers modifiers);
    HierarchyEntryBase* RowRelativeToFocus(std::ptrdiff_t delta) const;
    bool HandleKey(const moxui::ui::KeyEvent& event);
    static bool IsSelectAllKey(const moxui::ui::KeyEvent& event);
    // Ctrl+A: the shown rows IsSelectedByAll picks become the selection (multi-select only).
    bool SelectAllShown();
    bool HandleTypeAhead(const moxui::ui::KeyEvent& event);
    TypeAheadBuffer::Clock::time_point TypeAheadNow() const;
    // The first shown row from `start` on (the first row when null), wrapping round, whose
    // text starts with `prefix`; null when none does.
    HierarchyEntryBase* FindRowByPrefix(const std::u16string& prefix,
                                        HierarchyEntryBase* start) const;
    bool HandleLeft();
    bool HandleRight();
    std::size_t PageRows() const;
    void ForgetRemoved(const HierarchyEntryBase& scope, bool scopeIncluded);

    // Declared before the root: entries die first and leave the manager as they go.
    TreeChangeNotifier changeNotifier;
    selection::Manager selectionManager;
    SelectionRelay relay{*this};
    mutable std::unique_ptr<HierarchyGeometry> geometry;
    HierarchyEntryBase::Ptr root;
    // Back-references into the tree; cleared before the entries they name are removed.
    HierarchyEntryBase* focus = nullptr;
    bool focusMoved = false;  // a change moved the focus and has not said so yet
    HierarchyEntryBase* anchor = nullptr;
    moxcore::geom::RectF viewPort;
    std::vector<float> columnWidths;
    bool singleSelect = false;
    bool enabled = true;
    bool handlesKeys = true;
    bool expandsOnDoubleClick = true;
    bool layoutPending = false;
    std::optional<moxcore::geom::PointF> hoverPoint;  // track coordinates
    TypeAheadBuffer typeAhead;
    TypeAheadClock typeAheadClock;
    moxui::accessibility::RowsObserver* rowsObserver = nullptr;  // not owned; it unsets itself
};

}  // namespace vell::hierarchyview
